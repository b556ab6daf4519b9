/*
 * Keeps up to Capacity decoded pages by path and decodes one wanted page at a time on a
 * single-thread pool. Want fills queue_ with the wanted paths that are neither kept nor running.
 * startSoon posts startNext, which hands the first queued path to the worker. The worker leaves
 * its result in done_ under doneMutex_ and posts collect, which stores the result in kept_ and
 * posts the next start. running_ names the decode in flight, and runningDropped_ marks it stale,
 * so a result for a dropped or rewritten file is thrown away instead of kept.
 */
#include "pageview/PagePrefetch.h"

#include "imaging/PageImage.h"
#include "imaging/Resample.h"
#include "pageview/PageCanvas.h"

#include <QFile>
#include <QMutexLocker>

#include <sys/stat.h>

TFileStamp TFileStamp::of(const QString& path) {
    struct stat info {};
    // A file that stat cannot read gets the default stamp, size -1, which never equals the stamp
    // of a file that exists.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The modification time is joined into nanoseconds: 5 s and 20 ns give 5000000020.
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino), quint64(info.st_dev)};
}

TPagePrefetch::TPagePrefetch(QObject* parent) : QObject(parent) {
    // One thread: at most one decode runs, which lets running_ name a single path.
    pool_.setMaxThreadCount(1);
}

TPagePrefetch::~TPagePrefetch() {
    queue_.clear();
    // Waiting here lets a running decode finish writing done_ before done_ and doneMutex_ are
    // destroyed.
    pool_.waitForDone();
}

void TPagePrefetch::SetEnabled(bool on) {
    enabled_ = on;
    if (!on)
        DropAll();
}

std::optional<TReadyPage> TPagePrefetch::Take(const QString& path) {
    if (running_ == path && !runningDropped_) {
        // The page is being decoded: waiting for it is quicker than decoding it once more.
        pool_.waitForDone();
        collect();
    }
    for (qsizetype i = 0; i < kept_.size(); ++i) {
        if (kept_[i].path != path)
            continue;
        TReadyPage page = std::move(kept_[i].page);
        kept_.removeAt(i);
        // The stamp is read again now, so a file written after its decode began no longer matches;
        // the entry, already removed above, is then not handed out.
        if (page.stamp == TFileStamp::of(path))
            return page;
        return std::nullopt;
    }
    return std::nullopt;
}

void TPagePrefetch::Keep(const QString& path, TReadyPage page) {
    if (!enabled_ || page.page.isNull())
        return;
    // Dropping first keeps a path in the cache at most once and marks a running decode of it
    // stale.
    Drop(path);
    store(path, std::move(page));
}

void TPagePrefetch::Want(const QStringList& paths, double zoom) {
    // While disabled nothing is wanted, so makeRoom may evict every kept page.
    wanted_ = enabled_ ? paths : QStringList();
    zoom_ = zoom;
    queue_.clear();
    for (const QString& path : std::as_const(wanted_)) {
        const bool kept = std::any_of(kept_.cbegin(), kept_.cend(),
                                      [&](const Entry& e) { return e.path == path; });
        // A path that is decoding now is not queued again, unless its decode was dropped.
        if (!kept && !(path == running_ && !runningDropped_))
            queue_.append(path);
    }
    startSoon();
}

void TPagePrefetch::startSoon() {
    // Once the events queued now have run: the page just shown is painted before a decode
    // takes the other core.
    QMetaObject::invokeMethod(this, &TPagePrefetch::startNext, Qt::QueuedConnection);
}

void TPagePrefetch::Drop(const QString& path) {
    kept_.removeIf([&](const Entry& e) { return e.path == path; });
    queue_.removeAll(path);
    if (running_ == path)
        runningDropped_ = true;
}

void TPagePrefetch::DropAll() {
    kept_.clear();
    queue_.clear();
    wanted_.clear();
    if (!running_.isEmpty())
        runningDropped_ = true;
}

QStringList TPagePrefetch::Kept() const {
    QStringList paths;
    for (const Entry& e : kept_)
        paths.append(e.path);
    return paths;
}

bool TPagePrefetch::makeRoom(int free) {
    // Evicts from the front, the oldest, and skips wanted pages. With Capacity 3 and free 1 it
    // stops at two kept pages. It returns false when wanted pages alone leave too few places.
    for (qsizetype i = 0; i < kept_.size() && kept_.size() > Capacity - free;) {
        if (wanted_.contains(kept_[i].path))
            ++i;
        else
            kept_.removeAt(i);
    }
    return kept_.size() <= Capacity - free;
}

void TPagePrefetch::store(const QString& path, TReadyPage page) {
    // When wanted pages alone fill the cache, the oldest of them gives way anyway.
    if (!makeRoom(1))
        kept_.removeFirst();
    kept_.append({path, std::move(page)});
}

void TPagePrefetch::startNext() {
    // The decode in flight counts as one of the pages kept.
    if (!running_.isEmpty() || queue_.isEmpty() || !makeRoom(1))
        return;
    running_ = queue_.takeFirst();
    runningDropped_ = false;
    const QString path = running_;
    const double zoom = zoom_;
    // path and zoom are copied, so the worker reads no member besides done_ and doneMutex_.
    pool_.start([this, path, zoom] {
        TReadyPage ready;
        ready.stamp = TFileStamp::of(path);
        ready.page = loadPageImage(path);
        // The reduction is made on the worker only for a zoom below 1.0, at the size the canvas
        // would use.
        if (!ready.page.isNull() && zoom < 1.0)
            ready.reduction =
                smoothScale(ready.page, TPageCanvas::viewSize(ready.page.size(), zoom));
        {
            const QMutexLocker lock(&doneMutex_);
            done_ = std::move(ready);
        }
        QMetaObject::invokeMethod(this, &TPagePrefetch::collect, Qt::QueuedConnection);
    });
}

void TPagePrefetch::collect() {
    std::optional<TReadyPage> ready;
    {
        const QMutexLocker lock(&doneMutex_);
        // The swap leaves done_ empty, so a posted collect that runs after a Take has already
        // collected finds nothing.
        ready.swap(done_);
    }
    if (!ready)
        return; // taken already by a Take that waited for it
    // running_ is cleared before startSoon, so that startNext can begin the next decode.
    const QString path = std::exchange(running_, QString());
    // A failed decode is forgotten: the page then loads when it is shown.
    if (!runningDropped_ && enabled_ && !ready->page.isNull())
        store(path, std::move(*ready));
    startSoon();
}
