// A folder send of one unchanged 2480 x 3508 page (A4 at 300 dpi, a scanner JPEG at quality
// 90): from the press of a send button to the one-page chart PDF in the destination folder
// (checks, stored page, header, confirmation, export file, copy under a temporary name,
// rename, export deleted), beside the chart PDF writer alone writing the same page.
#include "BenchDialogs.h"
#include "BenchScan.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "imaging/JpegCodec.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pageview/PageView.h"
#include "send/PageSender.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

const QByteArray& scan() {
    static const QByteArray bytes = makeBenchScan(7);
    return bytes;
}

void BM_WriterAlone(benchmark::State& state) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.jpg"));
    QFile file(page);
    file.open(QIODevice::WriteOnly);
    file.write(scan());
    file.close();
    const TRegistory defaults;
    const ChartPdfSettings settings{defaults.PdfPageWidth, defaults.PdfPageHeight, defaults.Stretch,
                                    defaults.Quality};
    for (auto _ : state) {
        TPdfWriteForm writer;
        writeChartPdf(writer, dir.filePath(QStringLiteral("ID_12_3_0.pdf")), settings,
                      {{page, QString(), QString()}},
                      QStringLiteral("1234567 医院 0 2026/12/11 9:03:07 12 3"));
    }
}
BENCHMARK(BM_WriterAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// state.range(0): 1 when a pen stroke marks the page before each press, so that the send
// writes the page back (one encode) before it writes the export file.
void BM_WindowFolderSend(benchmark::State& state) {
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    const Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QDir().mkpath(workspace.scannerDir());
    QDir().mkpath(workspace.databaseDir());
    createIndexFile(workspace.indexFile());
    const QString destination = temp.filePath(QStringLiteral("pharmacy"));
    QDir().mkpath(destination);
    BenchDialogs dialogs;
    Dialogs::install(&dialogs);
    {
        TMainForm form(workspace);
        if (!form.FormCreate()) {
            state.SkipWithError("the main window could not be created");
            Dialogs::install(nullptr);
            return;
        }
        form.show();
        QFile page(workspace.scannerDir() + QStringLiteral("/page.jpg"));
        page.open(QIODevice::WriteOnly);
        page.write(scan());
        page.close();
        form.Pages->AddPage(page.fileName(), QString(), QString());
        // Picked in the list and shown on the tab "ページ".
        form.Pages->CurrentPage = 0;
        form.Pages->PagePicked = true;
        form.PageControl->setCurrentWidget(form.Kanjakakunin);
        form.PageView->SetZoomIndex(5);
        form.PatientNo = 12;
        form.VolumeNo = 3;
        form.NumberConfirmed = true;
        form.Reg.SetKaCode(QStringLiteral("0"));
        form.Reg.WriteDate = false;
        form.Reg.SendName[0] = QStringLiteral("薬局");
        form.Reg.DirUse[0] = true;
        form.Reg.Folder[0] = destination;
        const QString sent = destination + QStringLiteral("/ID_12_3_0.pdf");
        const bool marked = state.range(0) != 0;
        for (auto _ : state) {
            if (marked) {
                state.PauseTiming();
                form.PageView->ChooseTool(TTool::Pen);
                form.PageView->Image1MouseDown(Qt::LeftButton, QPoint(300, 400));
                form.PageView->Image1MouseMove(QPoint(900, 450));
                form.PageView->Image1MouseUp(Qt::LeftButton, QPoint(900, 450));
                state.ResumeTiming();
            }
            form.PageTools.PrintButtons[0]->click();
            state.PauseTiming();
            if (!QFile::remove(sent)) {
                state.SkipWithError("the page was not sent");
                break;
            }
            state.ResumeTiming();
        }
    }
    Dialogs::install(nullptr);
}
BENCHMARK(BM_WindowFolderSend)
    ->ArgName("marked")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    scan(); // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
