// The start of the workstation as a person sees it: the program started on the demo
// workspace (as tools/run.sh starts it) until its window has been painted, offscreen. The
// program reports its first paint on its standard output when TOVANE_REPORT_FIRST_PAINT is
// set; it is then ended.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_StartToWindow(benchmark::State& state) {
    QTemporaryDir temp;
    const QString demo = temp.filePath(QStringLiteral("demo"));
    if (QProcess::execute(QStringLiteral(TOVANE_MAKE_DEMO), {demo}) != 0) {
        state.SkipWithError("the demo workspace could not be made");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOVANE_PROGRAM_DIR"), demo + QStringLiteral("/program"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), demo + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVANE_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(TOVANE_PROGRAM), {});
        bool painted = false;
        while (!painted && program.waitForReadyRead(30000))
            painted = program.readAllStandardOutput().contains("painted");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        program.kill();
        program.waitForFinished();
        if (!painted) {
            state.SkipWithError("the window was not painted");
            return;
        }
    }
}
BENCHMARK(BM_StartToWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
