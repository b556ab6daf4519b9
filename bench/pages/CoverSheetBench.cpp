// 取込's page work over a day's stack: 50 A4 scans at 300 dpi (2480 x 3508), 5 of them cover
// sheets, made on the thumbnail workers as 取込 makes them, once with the cover sheet
// detection (the bar looked for on every page's small decode, the code read on the pages
// with it) and once without, in the same run. The detection should cost at most a tenth
// more: compare the two s_per_page figures. Beside them, the cost of reading one sheet's code
// ("s_per_sheet") and of looking for the bar on a page's small decode.

#include "BenchScan.h"
#include "imaging/CoverSheetMarks.h"
#include "pages/Thumbnail.h"
#include "patient/CoverSheet.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int pageCount = 50;
constexpr int sheetEvery = 10; // pages 0, 10, 20, 30 and 40 are cover sheets
constexpr int side = 192;

class Stack {
public:
    static Stack& get() {
        static Stack stack;
        return stack;
    }
    QStringList paths;
    QList<QByteArray> sheets;

private:
    Stack() {
        for (int i = 0; i < pageCount; ++i) {
            QByteArray jpeg;
            if (i % sheetEvery == 0) {
                CoverSheetFacts facts;
                facts.hpCode = QStringLiteral("1234567890");
                facts.clinicName = QStringLiteral("みなと内科クリニック");
                facts.patientNo = 10000 + i;
                facts.name = QStringLiteral("山田 花子");
                facts.reading = QStringLiteral("ヤマダ ハナコ");
                jpeg = encodeJpeg(renderCoverSheet(facts, 300), 90);
                sheets << jpeg;
            } else {
                jpeg = makeBenchScan(quint32(i + 1));
            }
            const QString path =
                dir_.filePath(QStringLiteral("scan%1.jpg").arg(i, 2, 10, QChar('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                qFatal("cannot write the scans");
            paths << path;
        }
    }
    QTemporaryDir dir_;
};

void readStack(benchmark::State& state, bool findCoverSheets) {
    const QStringList& paths = Stack::get().paths;
    for (auto _ : state) {
        ThumbnailBatch batch(paths, side, findCoverSheets);
        int sheets = 0;
        for (int i = 0; i < batch.count(); ++i) {
            const PageLook look = batch.takeLook(i);
            sheets += look.codes.isEmpty() ? 0 : 1;
            benchmark::DoNotOptimize(look);
        }
        if (findCoverSheets && sheets != pageCount / sheetEvery)
            state.SkipWithError("a cover sheet was not read");
    }
    state.counters["s_per_page"] =
        benchmark::Counter(double(state.iterations()) * pageCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Read_DetectionOff(benchmark::State& state) {
    readStack(state, false);
}

void BM_Read_DetectionOn(benchmark::State& state) {
    readStack(state, true);
}

// Reading one sheet's code, on one core: the grey copy decoded and zbar's scan.
void BM_ReadOneSheetsCode(benchmark::State& state) {
    const QList<QByteArray>& sheets = Stack::get().sheets;
    for (auto _ : state)
        for (const QByteArray& sheet : sheets) {
            QStringList codes = readCoverCodes(sheet);
            benchmark::DoNotOptimize(codes);
        }
    state.counters["s_per_sheet"] =
        benchmark::Counter(double(state.iterations()) * sheets.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Looking for the bar on the eighth-size decode a thumbnail is made from.
void BM_LookForTheBar(benchmark::State& state) {
    const QByteArray scan = makeBenchScan(7);
    const QImage small = decodeJpeg(scan, kBenchScanSize / 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(hasCoverBar(small));
}

BENCHMARK(BM_Read_DetectionOff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Read_DetectionOn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ReadOneSheetsCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookForTheBar)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Stack::get(); // generated before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
