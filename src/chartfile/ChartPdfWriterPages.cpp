/*
 * Prepares each page image on the global thread pool and adds the results to the writer in page
 * order on the calling thread. Each task stores its result in a slot of a shared Preparation and
 * wakes the caller. The caller waits for each slot in turn, running the idle hook while it waits.
 * When writeChartPages leaves, whether normally or by an exception, CancelOnExit marks the state
 * cancelled. Tasks that have not started yet then skip the work. writeChartPdf sets the writer up,
 * runs the page steps and ends the chart.
 */
#include "chartfile/ChartPdfWriterPages.h"

#include "chartfile/PdfText.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Shared between the calling thread and the workers; it outlives an early return (an error
// while adding pages), after which the workers skip what has not started yet.
struct Preparation {
    std::mutex mutex;
    std::condition_variable ready;
    // One slot per page, empty until its worker stores a result. The caller resets the slot once
    // it has taken the result, freeing the JPEG bytes.
    std::vector<std::optional<PreparedPageImage>> results;
    // This is atomic because workers read it without the mutex.
    std::atomic<bool> cancelled{false};
};

struct CancelOnExit {
    std::shared_ptr<Preparation> state;
    // This also runs when an exception leaves writeChartPages, such as the one from drawImageName
    // or a hook.
    ~CancelOnExit() { state->cancelled = true; }
};

} // namespace

void writeChartPages(TPdfWriteForm& writer, const QList<ChartPageInput>& pages,
                     const QString& title, const ChartWriteHooks& hooks) {
    if (pages.isEmpty())
        return;
    auto state = std::make_shared<Preparation>();
    // The slots are sized before any task starts, so workers only ever index into them.
    state->results.resize(size_t(pages.size()));
    const CancelOnExit cancelOnExit{state};
    // These settings are copied before the tasks start, so workers never read the writer from
    // other threads.
    const QSize layout = writer.layoutSize();
    const bool stretch = writer.Stretch;
    const int quality = writer.Quality;
    const bool reencode = writer.ReencodeEveryPage;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QThreadPool::globalInstance()->start(
            [state, i, path = pages[i].imagePath, layout, stretch, quality, reencode] {
                PreparedPageImage image;
                // A cancelled task still fills its slot, with a default image.
                if (!state->cancelled)
                    image = preparePageImage(path, layout, stretch, quality, reencode);
                {
                    const std::lock_guard lock(state->mutex);
                    state->results[size_t(i)] = std::move(image);
                }
                state->ready.notify_all();
            });
    }

    for (qsizetype i = 0; i < pages.size(); ++i) {
        PreparedPageImage image;
        {
            std::unique_lock lock(state->mutex);
            // Pages can finish out of order, so a wake-up may be for another slot. The slot is
            // rechecked every time.
            while (!state->results[size_t(i)]) {
                if (hooks.idle) {
                    // The wait is capped at 20 ms. The idle hook then runs without the lock, so
                    // workers can store results while it runs.
                    state->ready.wait_for(lock, std::chrono::milliseconds(20));
                    lock.unlock();
                    hooks.idle();
                    lock.lock();
                } else {
                    state->ready.wait(lock);
                }
            }
            // The slot is reset so its memory goes before the next page is waited for.
            image = std::move(*state->results[size_t(i)]);
            state->results[size_t(i)].reset();
        }
        const ChartPageInput& page = pages[i];
        // A missing file gets no status line. A file that is present but unreadable still gets a
        // status line, but AddPreparedPage refuses it.
        if (image.status != PreparedPageImage::Status::Missing) {
            // AddPreparedPage reads TitleText and NoteText, so both are set for each page.
            writer.TitleText = title;
            writer.NoteText = page.note;
            // A page that could not be loaded gets no outline item either: its bookmark
            // would otherwise point at the page before it.
            if (writer.AddPreparedPage(image) && !page.bookmark.isEmpty())
                writer.AddBookmark(page.bookmark);
            if (hooks.status)
                hooks.status(page.imagePath);
        }
        if (hooks.progress)
            hooks.progress(int(i + 1), int(pages.size()));
        if (hooks.idle)
            hooks.idle();
    }
}

int writeChartPdf(TPdfWriteForm& writer, const QString& path, const ChartPdfSettings& settings,
                  const QList<ChartPageInput>& pages, const QString& title,
                  const ChartWriteHooks& hooks, const TPdfWriteForm::BeforePlace& beforePlace,
                  const TPdfWriteForm::Place& place) {
    // The page size must be set before BeginChart, which derives the layout from it. Quality and
    // Stretch only need to be set before writeChartPages copies them.
    writer.PageWidth = settings.pageWidth;
    writer.PageHeight = settings.pageHeight;
    writer.CreatorText = FullWidthDate(writer.now().date());
    writer.BeginChart(path);
    writer.Quality = settings.quality;
    writer.Stretch = settings.stretch;
    if (hooks.status)
        hooks.status(QStringLiteral("少々お待ちください。"));
    if (hooks.idle)
        hooks.idle();
    writeChartPages(writer, pages, title, hooks);
    // The count is taken before EndChart, which discards the document; after it, pageCount would
    // be 0.
    const int written = writer.pageCount();
    writer.EndChart(beforePlace, place);
    return written;
}
