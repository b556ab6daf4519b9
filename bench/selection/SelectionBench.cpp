// Opening an existing chart volume on the main window: "確認" and "選択" of a volume of 40
// pages (each a scanned A4 page as the chart PDF writer stores it), which writes every page's
// JPEG into the Scanner folder and makes its thumbnail. The plain extraction of the same pages
// by the chart-file reader is measured beside it, so the window's share shows as a ratio.
//
// "選択" of a volume of 200 scans at 300 dpi filed at the default page size, in a 1280 x 900
// window: press to the first screen of pictures painted, and press to the whole list made,
// each beside its floor: the reader's extraction of the same file plus the thumbnails of the
// first screen, or of all 200 pages, made on the thumbnail workers from the extracted pages.
//
// Runs offscreen in a temporary workspace; no settings of the user are read or written.
#include "BenchDialogs.h"
#include "BenchScan.h"
#include "chartfile/ChartFileReader.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "core/PathString.h"
#include "imaging/JpegCodec.h"
#include "index/ChartIndex.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pages/Thumbnail.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPages = 40;
constexpr int kPatient = 1234;
constexpr int kVolume = 3;
constexpr int kLargePages = 200;
constexpr int kLargePatient = 5678;
constexpr int kLargeVolume = 1;

// A scanned A4 page at 150 dpi: paper, rules and strokes of ink, a little sensor noise.
QByteArray scanJpeg(quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(1240, 1754, QImage::Format_RGB32);
    image.fill(QColor(244, 241, 232));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(150, 170, 200), 2));
    for (int y = 150; y < 1650; y += 45)
        painter.drawLine(75, y, 1165, y);
    painter.setPen(QPen(QColor(25, 30, 70), 3));
    for (int y = 140; y < 1600; y += 45) {
        int x = 90;
        const int end = 300 + random.bounded(800);
        while (x < end) {
            const int step = 8 + random.bounded(20);
            painter.drawLine(x, y - random.bounded(20), x + step, y - random.bounded(20));
            x += step;
        }
    }
    painter.end();
    for (int i = 0; i < 40000; ++i) {
        const int x = random.bounded(image.width()), y = random.bounded(image.height());
        image.setPixelColor(x, y, QColor(220, 215, 205));
    }
    return encodeJpeg(image, 90);
}

// Writes a volume of `pages` into its patient folder below `target` and indexes it; returns
// the chart PDF's path.
QString storeVolume(const Workspace& workspace, const QString& target, int patientNo, int volumeNo,
                    const QList<ChartPageInput>& pages) {
    TPathString folder;
    folder.SetNumber(patientNo);
    const QString fileName = QStringLiteral("HP1_%1_%2_01.pdf").arg(patientNo).arg(volumeNo);
    QDir().mkpath(toNativePath(target + folder.RelativeFolder()));
    const QString pdf =
        toNativePath(target + folder.RelativeFolder() + QStringLiteral("\\") + fileName);
    TPdfWriteForm writer;
    writeChartPdf(writer, pdf, ChartPdfSettings(), pages, QStringLiteral("bench"));

    IndexRow row;
    row.patientNo = patientNo;
    row.volumeNo = volumeNo;
    row.filePath = folder.RelativeFolder();
    row.fileName = fileName;
    ChartIndex index;
    index.open(workspace.indexFile());
    index.insertVolume(row);
    index.close();
    return pdf;
}

struct Workbench {
    QTemporaryDir temp;
    Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QString target = temp.filePath(QStringLiteral("charts")) + QLatin1Char('/');
    QString pdf;
    BenchDialogs dialogs;
    std::unique_ptr<TMainForm> form;

    Workbench() {
        qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
        QDir().mkpath(workspace.scannerDir());
        QDir().mkpath(workspace.databaseDir());
        createIndexFile(workspace.indexFile());

        QList<ChartPageInput> pages;
        for (int i = 0; i < kPages; ++i) {
            const QString scan = temp.filePath(QStringLiteral("scan%1.jpg").arg(i));
            QFile file(scan);
            file.open(QIODevice::WriteOnly);
            file.write(scanJpeg(quint32(i + 1)));
            file.close();
            pages.append({scan, i % 3 == 0 ? QStringLiteral("所見") : QString(),
                          i % 5 == 0 ? QStringLiteral("栞%1").arg(i) : QString()});
        }
        pdf = storeVolume(workspace, target, kPatient, kVolume, pages);

        Dialogs::install(&dialogs);
        form = std::make_unique<TMainForm>(workspace);
        form->FormCreate();
        form->resize(1280, 900);
        form->show();
        form->Reg.Target = target;
    }
    ~Workbench() {
        form.reset();
        Dialogs::install(nullptr);
    }
};

// Made in main(), after the application object and destroyed before it.
Workbench* gBench = nullptr;

Workbench& bench() {
    return *gBench;
}

void BM_ReadChartPdfPages(benchmark::State& state) {
    Workbench& b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(readChartPdfPages(b.pdf));
    state.counters["pages"] = kPages;
    state.counters["MB"] = double(QFileInfo(b.pdf).size()) / 1e6;
}
BENCHMARK(BM_ReadChartPdfPages)->Unit(benchmark::kMillisecond);

void BM_SelectExistingVolume(benchmark::State& state) {
    Workbench& b = bench();
    TMainForm& form = *b.form;
    for (auto _ : state) {
        state.PauseTiming();
        form.ClearButton->click(); // empties the Scanner folder and the working pages (Yes)
        b.dialogs.boxes = 0;
        state.ResumeTiming();
        form.IdEdit->setText(QString::number(kPatient));
        form.PidBtn->click();
        form.VolNoEdit->setEditText(QString::number(kVolume));
        form.SubNoBtn->click();
        if (form.Pages->WorkingPages.count() != kPages || b.dialogs.boxes != 0) {
            state.SkipWithError(("the volume was not loaded; last box: " + b.dialogs.lastBox)
                                    .toStdString()
                                    .c_str());
            break;
        }
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_SelectExistingVolume)->Unit(benchmark::kMillisecond);

// The 200-page volume, made on first use: eight different 300 dpi scans in turn, filed by the
// writer at the default page size. Its pages extracted once more into files, for the floors.
struct LargeVolume {
    QString pdf;
    QStringList extracted;
    int firstScreen = 0;

    explicit LargeVolume(Workbench& b) {
        QStringList scans;
        for (int i = 0; i < 8; ++i) {
            scans << b.temp.filePath(QStringLiteral("large%1.jpg").arg(i));
            QFile file(scans.last());
            file.open(QIODevice::WriteOnly);
            file.write(makeBenchScan(quint32(100 + i)));
        }
        QList<ChartPageInput> pages;
        for (int i = 0; i < kLargePages; ++i)
            pages.append(
                {scans[i % 8], QString(), i % 10 == 0 ? QStringLiteral("栞%1").arg(i) : QString()});
        pdf = storeVolume(b.workspace, b.target, kLargePatient, kLargeVolume, pages);
        const QString folder = b.temp.filePath(QStringLiteral("extracted"));
        QDir().mkpath(folder);
        const QList<ChartPdfPage> read = readChartPdfPages(pdf);
        for (int i = 0; i < read.size(); ++i) {
            extracted << folder + QStringLiteral("/%1.jpg").arg(i);
            QFile file(extracted.last());
            file.open(QIODevice::WriteOnly);
            file.write(read[i].jpeg);
        }
    }
};

LargeVolume& largeVolume() {
    static LargeVolume volume(bench());
    return volume;
}

// The rows the page list shows on its first screen, after an open of the large volume.
int firstScreenRows(TMainForm& form) {
    QListWidget* list = form.Pages->ListView1;
    static_cast<QAbstractItemView*>(list)->doItemsLayout();
    int rows = 0;
    while (rows < list->count() &&
           list->visualItemRect(list->item(rows)).intersects(list->viewport()->rect()))
        ++rows;
    return rows;
}

// "確認" of the large volume's patient, untimed, with the chart emptied before.
void confirmLargePatient(Workbench& b) {
    b.form->ClearButton->click();
    b.dialogs.boxes = 0;
    b.form->IdEdit->setText(QString::number(kLargePatient));
    b.form->PidBtn->click();
    b.form->VolNoEdit->setEditText(QString::number(kLargeVolume));
}

bool largeVolumeOpened(Workbench& b, benchmark::State& state) {
    if (b.form->Pages->WorkingPages.count() == kLargePages && b.dialogs.boxes == 0)
        return true;
    state.SkipWithError(
        ("the volume was not opened; last box: " + b.dialogs.lastBox).toStdString().c_str());
    return false;
}

// Runs the window's events as its own event loop would: sleeping until the next one comes
// (every picture made posts one). The overload with a time limit would not sleep, and a
// spinning window thread would take a processor from the thumbnail workers.
void waitForPictures(TMainForm& form) {
    while (form.Pages->PicturesPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_ReadChartPdfPages200(benchmark::State& state) {
    const QString pdf = largeVolume().pdf;
    for (auto _ : state)
        benchmark::DoNotOptimize(readChartPdfPages(pdf));
    state.counters["pages"] = kLargePages;
}
BENCHMARK(BM_ReadChartPdfPages200)->Unit(benchmark::kMillisecond)->UseRealTime();

void thumbnailsAlone(benchmark::State& state, const QStringList& paths) {
    const int side = TThumbNailList::sideFor(bench().form->Reg.ImSize);
    for (auto _ : state) {
        ThumbnailBatch batch(paths, side);
        for (int i = 0; i < batch.count(); ++i)
            benchmark::DoNotOptimize(batch.take(i));
    }
    state.counters["pictures"] = double(paths.size());
}

void BM_FirstScreenThumbnailsAlone(benchmark::State& state) {
    LargeVolume& volume = largeVolume();
    if (volume.firstScreen == 0) {
        confirmLargePatient(bench());
        bench().form->SubNoBtn->click();
        volume.firstScreen = firstScreenRows(*bench().form);
        bench().form->ClearButton->click();
    }
    thumbnailsAlone(state, volume.extracted.mid(0, volume.firstScreen));
}
BENCHMARK(BM_FirstScreenThumbnailsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Thumbnails200Alone(benchmark::State& state) {
    thumbnailsAlone(state, largeVolume().extracted);
}
BENCHMARK(BM_Thumbnails200Alone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open200FirstScreen(benchmark::State& state) {
    Workbench& b = bench();
    largeVolume();
    for (auto _ : state) {
        state.PauseTiming();
        confirmLargePatient(b);
        state.ResumeTiming();
        b.form->SubNoBtn->click();
        b.form->repaint();
        state.PauseTiming();
        const bool opened = largeVolumeOpened(b, state);
        state.counters["first screen"] = firstScreenRows(*b.form);
        state.ResumeTiming();
        if (!opened)
            break;
    }
}
BENCHMARK(BM_Open200FirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open200All(benchmark::State& state) {
    Workbench& b = bench();
    largeVolume();
    for (auto _ : state) {
        state.PauseTiming();
        confirmLargePatient(b);
        state.ResumeTiming();
        b.form->SubNoBtn->click();
        // Made: every picture in its list item, with the paints the window did as they came;
        // the floor beside it paints nothing either.
        waitForPictures(*b.form);
        state.PauseTiming();
        const bool opened = largeVolumeOpened(b, state);
        state.ResumeTiming();
        if (!opened)
            break;
    }
}
BENCHMARK(BM_Open200All)->Unit(benchmark::kMillisecond)->UseRealTime();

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
