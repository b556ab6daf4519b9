// The tab "ページ" on a 2480 x 3508 scanned page (A4 at 300 dpi, a scanner JPEG at quality 90),
// through the main window: the next page shown and painted beside the in-process decode of the
// same file; the next page and a far page among twelve, with pages decoded ahead and without;
// a pen segment at zoom 1.0 with its repaint; a quarter turn; the undo store after 50 pen
// strokes; the view's peak memory at zoom 5.64.
#include "BenchDialogs.h"
#include "BenchScan.h"
#include "imaging/JpegCodec.h"
#include "imaging/PageImage.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pageview/PageCanvas.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QByteArray& scan() {
    static const QByteArray bytes = makeBenchScan(7);
    return bytes;
}

// Twelve different scans, each made from its own seed.
const QList<QByteArray>& twelveScans() {
    static const QList<QByteArray> scans = [] {
        QList<QByteArray> made;
        for (quint32 seed = 11; seed < 23; ++seed)
            made.append(makeBenchScan(seed));
        return made;
    }();
    return scans;
}

// A shown main window with two pages of the scan (A.jpg and B.jpg), or with the twelve
// different scans (P0.jpg to P11.jpg), the first picked and shown on the tab "ページ".
struct Window {
    QTemporaryDir temp;
    Workspace workspace{temp.filePath(QStringLiteral("program"))};
    BenchDialogs dialogs;
    std::unique_ptr<TMainForm> form;

    explicit Window(bool twelve = false) {
        qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
        QDir().mkpath(workspace.scannerDir());
        QDir().mkpath(workspace.databaseDir());
        createIndexFile(workspace.indexFile());
        Dialogs::install(&dialogs);
        form = std::make_unique<TMainForm>(workspace);
        form->FormCreate();
        form->resize(1280, 900);
        form->show();
        QList<std::pair<QString, QByteArray>> pages;
        if (twelve)
            for (int i = 0; i < 12; ++i)
                pages.append({QStringLiteral("P%1.jpg").arg(i), twelveScans().at(i)});
        else
            pages = {{QStringLiteral("A.jpg"), scan()}, {QStringLiteral("B.jpg"), scan()}};
        for (const auto& [name, bytes] : pages) {
            QFile file(workspace.scannerDir() + QLatin1Char('/') + name);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.close();
            form->Pages->AddPage(name, QString(), QString());
        }
        form->Pages->CurrentPage = 0;
        form->Pages->PagePicked = true;
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        QCoreApplication::processEvents();
    }
    ~Window() {
        form.reset();
        Dialogs::install(nullptr);
    }
    QString path(const char* name) const {
        return workspace.scannerDir() + QLatin1Char('/') + QLatin1String(name);
    }
    // The shown page stays up for 300 ms, the window free meanwhile.
    static void stayUp() {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A click on the page's item in the list, the tab "ページ" shown and painted.
    void showFromList(int row) const {
        QListWidget* list = form->Pages->ListView1;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        form->PageView->canvas()->repaint();
    }
    void mouse(QEvent::Type type, QPoint at) const {
        QMouseEvent event(type, at, form->PageView->canvas()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form->PageView->canvas(), &event);
    }
};

// Memory of the process from /proc/self/status, in MB: "VmRSS" or "VmHWM" (the peak).
double memoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(6).trimmed().split(' ').constFirst().toDouble() / 1024.0;
    return 0;
}

void BM_DecodePage(benchmark::State& state) {
    Window window;
    const QString path = window.path("A.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadPageImage(path));
}
BENCHMARK(BM_DecodePage)->Unit(benchmark::kMillisecond)->UseRealTime();

// "次頁"/"前頁" on pages only looked at: the check of the page's file, the next page decoded,
// the view sized and painted. Nothing is encoded or written.
void BM_ShowNextPage(benchmark::State& state) {
    Window window;
    const QByteArray before = scan();
    for (auto _ : state) {
        (window.form->Pages->CurrentPage == 0 ? window.form->PageTools.AfterBtn
                                              : window.form->PageTools.BeforeBtn)
            ->click();
        window.form->PageView->canvas()->repaint();
    }
    QFile a(window.path("A.jpg"));
    a.open(QIODevice::ReadOnly);
    if (a.readAll() != before)
        state.SkipWithError("a page only looked at was written");
}
BENCHMARK(BM_ShowNextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// "次頁" on twelve different pages, each shown for 300 ms (not timed) before it is left: the
// next page shown and painted. After the last page the walk starts again at the first
// outside the timing, so the pages seen outnumber those a cache of three can hold.
void BM_NextPageReady(benchmark::State& state) {
    Window window(true);
    for (auto _ : state) {
        state.PauseTiming();
        if (window.form->Pages->CurrentPage == 11) {
            window.form->Pages->CurrentPage = 0;
            window.form->PageTab->KanjakakuninShow();
        }
        Window::stayUp();
        state.ResumeTiming();
        window.form->PageTools.AfterBtn->click();
        window.form->PageView->canvas()->repaint();
    }
}
BENCHMARK(BM_NextPageReady)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click in "一覧" on a far page after the shown one was up for 300 ms, the tab "ページ"
// then shown and painted: pages 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12, each jump at least
// four pages. With `prefetch` off every page loads when it is shown.
void farPages(benchmark::State& state, bool prefetch) {
    Window window(true);
    window.form->PageTab->Prefetch().SetEnabled(prefetch);
    const int order[] = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Window::stayUp();
        window.form->PageControl->setCurrentWidget(window.form->Pagekakunin);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.showFromList(order[next++ % 12]);
    }
}
void BM_FarPage(benchmark::State& state) {
    farPages(state, true);
}
void BM_FarPageNoPrefetch(benchmark::State& state) {
    farPages(state, false);
}
BENCHMARK(BM_FarPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FarPageNoPrefetch)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mouse move of the pen at zoom 1.0: the segment drawn into the page (its tiles saved for
// undo the first time) and the changed rectangle repainted.
void BM_PenSegment(benchmark::State& state) {
    Window window;
    window.form->PageTools.PenBtn->click();
    const QPoint origin(200, 200);
    window.mouse(QEvent::MouseButtonPress, origin);
    int i = 0;
    for (auto _ : state) {
        // A zigzag within 300 x 300 pixels, 15 pixels a move.
        const int step = i++ % 40;
        const QPoint at = origin + QPoint(step < 20 ? step * 15 : (39 - step) * 15, (i * 7) % 300);
        window.mouse(QEvent::MouseMove, at);
        QCoreApplication::processEvents();
    }
    window.mouse(QEvent::MouseButtonRelease, origin);
}
BENCHMARK(BM_PenSegment)->Unit(benchmark::kMicrosecond)->UseRealTime();

// "右回転" on the window: the page turned, the former page kept as the undo step, the view
// sized anew and painted.
void BM_QuarterTurn(benchmark::State& state) {
    Window window;
    for (auto _ : state) {
        window.form->PageTools.RotRieghtBtn->click();
        window.form->PageView->canvas()->repaint();
        state.PauseTiming();
        window.form->PageView->ClearUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 pen strokes, each a scribble within its own 300 x 300 area of the page: the undo store's
// size afterwards (counter undo_MB).
void BM_UndoAfter50Strokes(benchmark::State& state) {
    Window window;
    window.form->PageTools.PenBtn->click();
    QRandomGenerator random(3);
    for (auto _ : state) {
        window.form->PageView->ClearUndo();
        for (int stroke = 0; stroke < 50; ++stroke) {
            const QPoint corner(int(random.bounded(2480 - 300)), int(random.bounded(3508 - 300)));
            window.form->PageTools.ScrollBox1->horizontalScrollBar()->setValue(corner.x());
            window.form->PageTools.ScrollBox1->verticalScrollBar()->setValue(corner.y());
            window.mouse(QEvent::MouseButtonPress, corner);
            for (int move = 0; move < 30; ++move)
                window.mouse(QEvent::MouseMove,
                             corner + QPoint(int(random.bounded(300)), int(random.bounded(300))));
            window.mouse(QEvent::MouseButtonRelease, corner);
        }
    }
    state.counters["undo_MB"] = double(window.form->PageView->undoStore().bytes()) / (1 << 20);
    state.counters["steps"] = window.form->PageView->undoStore().count();
}
BENCHMARK(BM_UndoAfter50Strokes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Zoom 5.64 and the view painted at twenty places of the page: the peak memory of the process
// above what it held with the page shown at 1.0 (counter peak_MB).
void BM_ZoomedViewMemory(benchmark::State& state) {
    Window window;
    window.form->PageView->canvas()->repaint();
    const double shown = memoryMb("VmRSS:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // the peak starts again from the present size
    clear.close();
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i)
            window.form->PageTools.ZoomInBtn->click();
        QScrollArea* box = window.form->PageTools.ScrollBox1;
        for (int i = 0; i < 20; ++i) {
            box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() * i / 19);
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() * (19 - i) / 19);
            window.form->PageView->canvas()->repaint();
        }
        for (int i = 0; i < 5; ++i)
            window.form->PageTools.ZoomOutBtn->click();
    }
    state.counters["peak_MB"] = memoryMb("VmHWM:") - shown;
}
BENCHMARK(BM_ZoomedViewMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    scan(); // made before any timing
    twelveScans();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
