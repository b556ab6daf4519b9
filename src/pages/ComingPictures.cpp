#include "pages/ComingPictures.h"

#include "pages/Thumbnail.h"

#include <QEventLoop>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

PageFileStamp pageFileStamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

TComingPictures::TComingPictures(Deliver deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {}

TComingPictures::~TComingPictures() {
    cancel();
}

void TComingPictures::start(const QStringList& paths, int side, int first) {
    finish();
    cancel();
    if (paths.isEmpty())
        return;
    paths_ = paths;
    side_ = side;
    next_ = 0;
    // Stamped before any decode begins: a write after this changes the stamp.
    stamps_.clear();
    for (const QString& path : paths_)
        stamps_.append(pageFileStamp(path));
    const int count = static_cast<int>(paths_.size());
    first = std::clamp(first, 0, count);
    for (const auto& [offset, length] : {std::pair{0, first}, std::pair{first, count - first}})
        if (length > 0)
            parts_.push_back(Part{{}, {}, offset, length});
    begin(parts_.front());
}

void TComingPictures::begin(Part& part) {
    part.batch = std::make_unique<ThumbnailBatch>(paths_.mid(part.offset, part.length), side_);
    part.watcher = std::make_unique<QFutureWatcher<PageLook>>();
    connect(part.watcher.get(), &QFutureWatcher<PageLook>::resultsReadyAt, this,
            &TComingPictures::takeReady);
    connect(part.watcher.get(), &QFutureWatcher<PageLook>::finished, this, [this] {
        // The next part begins when this one is done, so that the two never share the
        // workers and the pictures wanted first come as fast as the workers make them.
        for (Part& next : parts_)
            if (!next.batch) {
                begin(next);
                break;
            }
        takeReady();
    });
    part.watcher->setFuture(part.batch->future());
}

std::pair<const QFuture<PageLook>*, int> TComingPictures::locate(int index) const {
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part)
        if (index >= part->offset)
            return {part->batch ? &part->batch->future() : nullptr, index - part->offset};
    return {nullptr, 0};
}

bool TComingPictures::pending() const {
    return !parts_.empty() && next_ < paths_.size();
}

void TComingPictures::takeReady() {
    // A picture's taker may run window events (a box); the pictures arriving meanwhile wait
    // for this walk, so that they are still taken in order.
    if (taking_ || parts_.empty())
        return;
    taking_ = true;
    bool took = false;
    while (!parts_.empty() && next_ < paths_.size()) {
        const auto [future, at] = locate(next_);
        if (!future || (!future->isResultReadyAt(at) && !future->isFinished()))
            break;
        const int index = next_++;
        const QString path = paths_.at(index);
        QImage picture = future->isResultReadyAt(at) ? future->resultAt(at).thumbnail : QImage();
        if (pageFileStamp(path) != stamps_.at(index))
            picture = loadThumbnail(path, side_); // the file changed since: made again
        deliver_(path, picture);
        took = true;
    }
    taking_ = false;
    if (took)
        emit taken();
}

void TComingPictures::finish(int count) {
    const int target = [&] {
        const int all = static_cast<int>(paths_.size());
        return count < 0 ? all : std::min(all, count);
    }();
    while (!parts_.empty() && next_ < target) {
        takeReady();
        if (parts_.empty() || next_ >= target)
            break;
        QEventLoop loop;
        connect(this, &TComingPictures::taken, &loop, &QEventLoop::quit);
        for (const Part& part : parts_)
            if (part.watcher)
                connect(part.watcher.get(), &QFutureWatcher<PageLook>::finished, &loop,
                        &QEventLoop::quit);
        loop.exec();
    }
}

void TComingPictures::cancel() {
    for (Part& part : parts_)
        if (part.watcher)
            part.watcher->disconnect(this);
    parts_.clear(); // each batch cancels what has not begun and waits for the rest
    paths_.clear();
    stamps_.clear();
    next_ = 0;
}
