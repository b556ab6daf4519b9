#include "pages/ComingPictures.h"

#include "pages/Thumbnail.h"

#include <QEventLoop>
#include <QFile>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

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

void TComingPictures::add(const QString& path, const QByteArray& bytes, int side) {
    Coming coming{path, pageFileStamp(path), side, {}};
    // One task a page on the workers' own pool, which runs them in the order started. The
    // window thread is told once the picture is there; this object outlives every task, as
    // cancel() waits for them.
    coming.picture =
        QtConcurrent::run(thumbnailPool(), [this, bytes, side](QPromise<QImage>& promise) {
            // Every page gets a result, null when its decode failed in any way: nothing waits for
            // a picture that never comes.
            asThumbnailWorker();
            QImage picture;
            try {
                picture = jpegThumbnail(bytes, side);
            } catch (...) {
            }
            promise.addResult(picture);
            QMetaObject::invokeMethod(this, &TComingPictures::takeReady, Qt::QueuedConnection);
        });
    coming_.append(std::move(coming));
}

bool TComingPictures::pending() const {
    return next_ < coming_.size();
}

void TComingPictures::takeReady() {
    // A picture's taker may run window events (a box); the pictures arriving meanwhile wait
    // for this walk, so that they are still taken in order.
    if (taking_)
        return;
    taking_ = true;
    bool took = false;
    while (next_ < coming_.size() && coming_.at(next_).picture.isResultReadyAt(0)) {
        const Coming coming = coming_.at(next_++);
        QImage picture = coming.picture.resultAt(0);
        if (pageFileStamp(coming.path) != coming.stamp)
            picture = loadThumbnail(coming.path, coming.side); // the file changed since
        deliver_(coming.path, picture);
        took = true;
    }
    taking_ = false;
    if (took)
        emit taken();
}

void TComingPictures::finish(int count) {
    const qsizetype target =
        count < 0 ? coming_.size() : std::min<qsizetype>(coming_.size(), count);
    while (next_ < target) {
        takeReady();
        if (next_ >= target)
            break;
        QEventLoop loop;
        connect(this, &TComingPictures::taken, &loop, &QEventLoop::quit);
        // The picture awaited may have come between the walk above and the loop's start.
        if (coming_.at(next_).picture.isResultReadyAt(0))
            continue;
        loop.exec();
    }
}

void TComingPictures::takeFirst(int count) {
    for (qsizetype i = next_; i < std::min<qsizetype>(coming_.size(), count); ++i)
        coming_[i].picture.waitForFinished();
    takeReady();
}

void TComingPictures::cancel() {
    for (Coming& coming : coming_)
        coming.picture.cancel();
    for (Coming& coming : coming_)
        coming.picture.waitForFinished();
    coming_.clear();
    next_ = 0;
}
