#include "pages/ComingPictures.h"

#include "pages/Thumbnail.h"

#include <QEventLoop>
#include <QFile>

#include <sys/stat.h>

PageFileStamp pageFileStamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

TComingPictures::TComingPictures(Deliver deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {
    connect(&watcher_, &QFutureWatcher<QImage>::resultsReadyAt, this, &TComingPictures::takeReady);
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, &TComingPictures::takeReady);
}

TComingPictures::~TComingPictures() {
    cancel();
}

void TComingPictures::start(const QStringList& paths, int side) {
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
    batch_ = std::make_unique<ThumbnailBatch>(paths_, side_);
    watcher_.setFuture(batch_->future());
}

bool TComingPictures::pending() const {
    return batch_ && next_ < paths_.size();
}

QStringList TComingPictures::waiting() const {
    return pending() ? paths_.mid(next_) : QStringList();
}

void TComingPictures::takeReady() {
    // A picture's taker may run window events (a box); the pictures arriving meanwhile wait
    // for this walk, so that they are still taken in order.
    if (taking_ || !batch_)
        return;
    taking_ = true;
    const QFuture<QImage>& future = batch_->future();
    bool took = false;
    while (batch_ && next_ < paths_.size() &&
           (future.isResultReadyAt(next_) || future.isFinished())) {
        const int index = next_++;
        const QString path = paths_.at(index);
        QImage picture = future.isResultReadyAt(index) ? future.resultAt(index) : QImage();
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
    while (batch_ && next_ < target) {
        takeReady();
        if (!batch_ || next_ >= target)
            break;
        QEventLoop loop;
        connect(this, &TComingPictures::taken, &loop, &QEventLoop::quit);
        connect(&watcher_, &QFutureWatcher<QImage>::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void TComingPictures::cancel() {
    watcher_.setFuture(QFuture<QImage>());
    batch_.reset(); // cancels what has not begun and waits for the rest
    paths_.clear();
    stamps_.clear();
    next_ = 0;
}
