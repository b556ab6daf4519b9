// Importing a sent chart PDF of 100 pages (A4 scans at 300 dpi as the chart PDF writer stores
// them, 633 x 896 pixels each) through the main window's "インポート": from the press to every
// page in the list with its thumbnail, the file in the trash. Beside it the bare extraction of
// the same file by the chart-file reader (every page's JPEG copied out to files), so that the
// window's share (thumbnails, list items, busy state, the trash) shows as a ratio.
//
// Runs offscreen in a temporary workspace; no settings, trash or files of the user are touched.
#include "BenchDialogs.h"
#include "chartfile/ChartFileReaderExtract.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "imaging/JpegCodec.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPages = 100;
constexpr int kDistinctScans = 4;
const QSize kScanSize(2480, 3508);

// A scanned page: paper with ruled lines, handwriting-like strokes and sensor noise.
QByteArray makeScan(quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(kScanSize, QImage::Format_RGB32);
    image.fill(QColor(244, 241, 232));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(150, 170, 200), 4));
    for (int y = 300; y < 3300; y += 90)
        painter.drawLine(150, y, 2330, y);
    painter.setPen(QPen(QColor(25, 30, 70), 6));
    for (int y = 280; y < 3200; y += 90) {
        int x = 180;
        const int end = 600 + int(random.bounded(1600));
        while (x < end) {
            const int step = 16 + int(random.bounded(40));
            painter.drawLine(x, y - int(random.bounded(40)), x + step, y - int(random.bounded(40)));
            x += step;
        }
    }
    painter.end();
    for (int i = 0; i < 160000; ++i)
        image.setPixelColor(int(random.bounded(image.width())), int(random.bounded(image.height())),
                            QColor(220, 215, 205));
    return encodeJpeg(image, 90);
}

struct Workbench {
    QTemporaryDir temp;
    Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QString chart;   // the chart PDF as sent, kept outside the workspace
    QString sent;    // where a send leaves it: Import/ID_...
    QString extract; // the bare extraction's folder
    BenchDialogs dialogs;
    std::unique_ptr<TMainForm> form;

    Workbench() {
        qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", temp.filePath(QStringLiteral("data")).toLocal8Bit());
        QDir().mkpath(workspace.scannerDir());
        QDir().mkpath(workspace.databaseDir());
        createIndexFile(workspace.indexFile());

        QList<ChartPageInput> pages;
        for (int i = 0; i < kPages; ++i) {
            const QString scan =
                temp.filePath(QStringLiteral("scan%1.jpg").arg(i % kDistinctScans));
            if (i < kDistinctScans) {
                QFile file(scan);
                file.open(QIODevice::WriteOnly);
                file.write(makeScan(quint32(i + 1)));
            }
            pages.append({scan, i % 3 == 0 ? QStringLiteral("所見") : QString(),
                          i % 5 == 0 ? QStringLiteral("栞%1").arg(i) : QString()});
        }
        chart = temp.filePath(QStringLiteral("chart.pdf"));
        TPdfWriteForm writer;
        writeChartPdf(writer, chart, ChartPdfSettings(), pages, QStringLiteral("ID_1234 送信"));
        extract = temp.filePath(QStringLiteral("extract"));

        Dialogs::install(&dialogs);
        form = std::make_unique<TMainForm>(workspace);
        form->FormCreate();
        form->show();
        sent = workspace.importDir() + QStringLiteral("/ID_1234_1_0.pdf");
        dialogs.file = sent;
    }
    ~Workbench() {
        form.reset();
        Dialogs::install(nullptr);
    }
};

// Made in main(), after the application object and destroyed before it.
Workbench* gBench = nullptr;

void BM_ExtractChartPdf(benchmark::State& state) {
    Workbench& b = *gBench;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(b.extract).removeRecursively();
        QDir().mkpath(b.extract);
        state.ResumeTiming();
        if (extractChartPdfImages(b.chart, b.extract) != kPages)
            state.SkipWithError("the pages were not extracted");
    }
    state.counters["pages"] = kPages;
    state.counters["MB"] = double(QFileInfo(b.chart).size()) / 1e6;
}
BENCHMARK(BM_ExtractChartPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportButton(benchmark::State& state) {
    Workbench& b = *gBench;
    TMainForm& form = *b.form;
    for (auto _ : state) {
        state.PauseTiming();
        form.ResetChart(); // empties the Scanner folder and the working pages
        QFile::copy(b.chart, b.sent);
        state.ResumeTiming();
        form.ImportBtn->click();
        // Every thumbnail is in the list; let the list paint them.
        QCoreApplication::processEvents();
        if (form.Pages->ListView1->count() != kPages || QFile::exists(b.sent) ||
            b.dialogs.boxes != 0)
            state.SkipWithError(("the chart was not imported; last box: " + b.dialogs.lastBox)
                                    .toStdString()
                                    .c_str());
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_ImportButton)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto workbench = std::make_unique<Workbench>();
    gBench = workbench.get();
    benchmark::RunSpecifiedBenchmarks();
    gBench = nullptr;
    workbench.reset();
    benchmark::Shutdown();
    return 0;
}
