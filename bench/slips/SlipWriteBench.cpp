// Writing a slip of 70 items onto a 2480 x 3508 form image (A4 at 300 dpi) and adding the
// page: the press of "ページに書込み" until the page is in the list and current (checks, form
// image load, drawing, JPEG at quality 100, Scanner folder read, thumbnail, entry data save),
// beside its steps alone, so the JPEG encode's share shows. The press is meant to stay within
// 250 ms.
#include "BenchDialogs.h"
#include "core/ItemFormat.h"
#include "core/PathString.h"
#include "imaging/JpegCodec.h"
#include "imaging/PageImage.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "slips/SlipDrawing.h"
#include "slips/SlipEntryTab.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QSize kFormSize(2480, 3508);

// A blank printed form: ruled boxes on white, as a scanner at quality 90 leaves it.
QByteArray makeForm() {
    // The form is drawn in RGB32 and then stored as a JPEG, so loadPageImage later decodes it the
    // way it would decode a real scanned file.
    QImage image(kFormSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(40, 40, 40), 4));
    // Rules are 120 pixels apart from y = 200 while y < 3308, giving 26 lines from 200 to 3200.
    for (int y = 200; y < kFormSize.height() - 200; y += 120)
        painter.drawLine(150, y, kFormSize.width() - 150, y);
    // Columns fall at x = 150, 930 and 1710; the next step, 2490, passes the 2480 width.
    for (int x = 150; x < kFormSize.width(); x += 780)
        painter.drawLine(x, 200, x, kFormSize.height() - 320);
    painter.end();
    return encodeJpeg(image, 90);
}

// 70 items in use over the whole form: one-line fields of every format kind, every seventh a
// three-line field; some bold, some on white.
TSlipTemplate makeTemplate(const QString& imageFile) {
    TSlipTemplate slip = newSlipTemplate();
    slip.ImageFile = imageFile;
    slip.PageWidth = 1200;
    slip.PageHeight = 2000;
    for (int i = 0; i < SlipItemCount; ++i) {
        TSlipItem& item = slip.Items[size_t(i)];
        item.Use = true;
        // The three columns sit 30 pixels right of the vertical rules drawn by makeForm. For
        // example, i = 7 gives Left 180 + 1 * 780 = 960 and Top 220 + 2 * 130 = 480.
        item.Left = 180 + (i % 3) * 780;
        item.Top = 220 + (i / 3) * 130;
        // Sizes cycle through 12 to 15. Bold falls on every fifth item, and Trans is off on every
        // sixth.
        item.Size = 12 + i % 4;
        item.Bold = i % 5 == 0;
        item.Trans = i % 6 != 0;
        // Format cycles through every kind in turn, so each kind is used whenever there are at
        // least KindCount items.
        item.Format = i % TItemFormat::KindCount;
        item.RanLeft = 80 + (i % 3) * 380;
        item.RanTop = 20 + (i / 3) * 80;
        // Items 6, 13, 20 and so on get a height of 60, three times the 20 of the others.
        item.RanHeiht = i % 7 == 6 ? 60 : 20;
    }
    return slip;
}

// A value each format accepts.
QString valueFor(const TSlipItem& item) {
    if (item.multiLine())
        return QStringLiteral("処方内容の一行目\n二行目 1日3回 毎食後\n三行目 14日分");
    // The table is indexed by Format in kind order, so a one-line item's Format must stay within
    // its 15 entries.
    static const char* values[] = {"山田　太郎", "１２．５", "2024/5/3", "2024/5/3", "2024/5/3",
                                   "2024/5/3",   "1",        "1",        "3450102",  "3450102",
                                   "5060503",    "2024/5/3", "3",        "1",        "2"};
    return QString::fromUtf8(values[item.Format]);
}

// Built once, it holds the workspace, the form JPEG, the template and each item's field lines. The
// temporary folder lives until the program ends.
struct Fixture {
    QTemporaryDir temp;
    Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QString formFile;
    TSlipTemplate slip;
    TSlipFieldLines fields;

    Fixture() {
        QDir().mkpath(workspace.paperDir());
        formFile = workspace.paperDir() + QStringLiteral("/処方箋.jpg");
        QFile file(formFile);
        file.open(QIODevice::WriteOnly);
        file.write(makeForm());
        file.close();
        slip = makeTemplate(formFile);
        // The template file is created first, and then the template built above is saved into it.
        writeNewSlipTemplate(workspace.paperDir() + QStringLiteral("/処方箋.Fmt"));
        saveSlipTemplate(workspace.paperDir() + QStringLiteral("/処方箋.Fmt"), slip);
        // Each value is split into lines here. The window benchmark joins them again with
        // newlines, so the drawing and the window get the same text.
        for (int i = 0; i < SlipItemCount; ++i)
            fields[size_t(i)] = fieldLines(valueFor(slip.Items[size_t(i)]));
    }
};

// A function-local static, made on first call. main calls it before any benchmark so that encoding
// and writing the form stay outside the timings.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_LoadForm(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loadPageImage(fixture().formFile));
}
BENCHMARK(BM_LoadForm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Draw70Items(benchmark::State& state) {
    // Decoding happens once, outside the loop, so only the drawing of the items is timed.
    const QImage form = loadPageImage(fixture().formFile);
    const TItemFormat formats;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawSlip(form, fixture().slip, fixture().fields, formats));
}
BENCHMARK(BM_Draw70Items)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeJpeg100(benchmark::State& state) {
    const TItemFormat formats;
    // The page is drawn once, so only the quality-100 encode is timed.
    const QImage page =
        drawSlip(loadPageImage(fixture().formFile), fixture().slip, fixture().fields, formats);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeJpeg(page, 100));
}
BENCHMARK(BM_EncodeJpeg100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowPageWrite(benchmark::State& state) {
    Fixture& f = fixture();
    // Settings the window writes go into the temporary folder, not the user's configuration.
    qputenv("XDG_CONFIG_HOME", f.temp.filePath(QStringLiteral("config")).toLocal8Bit());
    QDir().mkpath(f.workspace.scannerDir());
    QDir().mkpath(f.workspace.databaseDir());
    createIndexFile(f.workspace.indexFile());
    BenchDialogs dialogs;
    Dialogs::install(&dialogs);
    {
        TMainForm form(f.workspace);
        // On failure, the dialogs hook is removed before returning, because the form goes out of
        // scope here.
        if (!form.FormCreate()) {
            state.SkipWithError("the main window could not be created");
            Dialogs::install(nullptr);
            return;
        }
        form.show();
        form.Reg.Target = f.temp.filePath(QStringLiteral("charts")) + QLatin1Char('/');
        // Patient 1 is marked as confirmed, and its folder is made under Target following the
        // window's folder rule.
        form.PatientNo = 1;
        form.NumberConfirmed = true;
        TDirFile folder;
        setFolderRule(folder, form.Reg);
        folder.SetNumber(1);
        folder.EnsureFolder();
        TSlipEntryTab* tab = form.SlipTab;
        form.PageControl->setCurrentWidget(form.DenpyoKinyu);
        // SheetBoxSelect is called by hand because setting the index alone does not stand in for a
        // user's pick. The format is opened before the fields are filled.
        tab->SheetBox->setCurrentIndex(0);
        tab->SheetBoxSelect(); // as a pick in the box does
        tab->FormatOpen->click();
        for (int i = 0; i < SlipItemCount; ++i)
            tab->Kinyuran[i]->setPlainText(f.fields[size_t(i)].join(QLatin1Char('\n')));
        const QString page = f.workspace.scannerDir() + QStringLiteral("/処方箋.jpg");
        for (auto _ : state) {
            // Untimed, the list is emptied and the last page's file removed, so each press adds
            // the page fresh and the check expects exactly one page, current at index 0.
            state.PauseTiming();
            form.Pages->ClearWorkingPages();
            QFile::remove(page);
            state.ResumeTiming();

            tab->PageWriteBtn->click();

            state.PauseTiming();
            if (form.Pages->WorkingPages.count() != 1 || form.Pages->CurrentPage != 0) {
                state.SkipWithError("the page did not join the list");
                break;
            }
            state.ResumeTiming();
        }
    }
    Dialogs::install(nullptr);
}
// A fixed 10 presses keep the run short, since each one writes a full page.
BENCHMARK(BM_WindowPageWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless one is already set, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixture(); // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
