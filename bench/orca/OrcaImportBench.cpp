// "ＯＲＣＡ情報の取込み" for a connected patient on a local server: the press of the button on
// the main window until the patient tab's fields are filled (the query of TBL_PTINF, reading
// the row through Shift-JIS, filling both groups) and the window painted with them, as real
// time. The query alone through the client and one repaint of the shown window are measured
// beside it, so the window's share shows.
//
// Starts a PostgreSQL server of its own (as the tests do) and runs offscreen in a temporary
// workspace; no settings of the user are read or written.
#include "BenchDialogs.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "orca/OrcaForm.h"
#include "orca/OrcaLink.h"
#include "orca/PQCompo.h"
#include "patient/PatientTab.h"
#include "support/PgTestServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPatient = 1001;

PgTestServer* server = nullptr;

void connectToServer(TPQCompo& sql) {
    sql.Host = server->socketDir();
    sql.Port = QString::number(server->tcpPort());
    sql.DataBaseName = QStringLiteral("orca_utf8");
    sql.UserName = PgTestServer::orcaUser();
    sql.UserPass = PgTestServer::orcaPassword();
    sql.Connect();
}

// The main window shown on the patient tab, the number 1001 confirmed and ORCA logged in;
// `run` is given the window.
template <class Run> void withPatientTab(benchmark::State& state, Run run) {
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    const Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QDir().mkpath(workspace.scannerDir());
    QDir().mkpath(workspace.databaseDir());
    createIndexFile(workspace.indexFile());
    BenchDialogs dialogs;
    Dialogs::install(&dialogs);
    {
        TMainForm form(workspace);
        form.FormCreate();
        form.show();
        form.Reg.OrcaOnline = true;
        form.IdEdit->setText(QString::number(kPatient));
        form.PidBtn->click();
        form.PageControl->setCurrentWidget(form.KanjaKihon);
        connectToServer(*form.OrcaLink->OrcaForm->OrcaSql);
        QCoreApplication::processEvents();
        run(form, dialogs);
    }
    Dialogs::install(nullptr);
}

void BM_ImportButton(benchmark::State& state) {
    withPatientTab(state, [&](TMainForm& form, const BenchDialogs& dialogs) {
        for (auto _ : state) {
            state.PauseTiming();
            form.PatientTab->PName->clear();
            QCoreApplication::processEvents();
            state.ResumeTiming();
            form.PatientTab->GetOrcaBtn->click();
            form.repaint(); // what the window's event loop does next: the fields shown
            benchmark::DoNotOptimize(form.PatientTab->PName->text());
        }
        if (form.PatientTab->PName->text() != QStringLiteral("髙橋 花子") || dialogs.boxes > 0)
            state.SkipWithError(
                ("the import did not fill the patient tab; last box: " + dialogs.lastBox)
                    .toStdString()
                    .c_str());
    });
}
BENCHMARK(BM_ImportButton)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One repaint of the whole main window as the import shows it, on the patient tab.
void BM_RepaintWindow(benchmark::State& state) {
    withPatientTab(state, [&](TMainForm& form, const BenchDialogs&) {
        for (auto _ : state)
            form.repaint();
    });
}
BENCHMARK(BM_RepaintWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_QueryOnly(benchmark::State& state) {
    TPQCompo sql;
    connectToServer(sql);
    TBL_PTINF_TYPE record;
    for (auto _ : state) {
        if (!ReadOrcaPatient(sql, kPatient, record, nullptr, {}))
            state.SkipWithError("patient not found");
        benchmark::DoNotOptimize(record.NAME);
    }
}
BENCHMARK(BM_QueryOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PgTestServer pg;
    const QString failure = pg.start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "PostgreSQL server: %s\n", qPrintable(failure));
        pg.stop();
        return 1;
    }
    server = &pg;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pg.stop();
    return 0;
}
