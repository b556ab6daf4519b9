// Pictures made on the thumbnail workers after their pages joined the list: taken in order,
// and made again from a file written after its picture was begun.

#include "pages/ComingPictures.h"
#include "pages/Thumbnail.h"
#include "support/PageListTestFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

TEST(ComingPictures, ComeInOrderAndAFileWrittenSinceIsPicturedAgain) {
    TempDir dir;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << dir.file(QStringLiteral("p%1.jpg").arg(i));
        writeJpegPage(paths.last(), colours[i]);
    }
    QStringList order;
    QList<QImage> pictures;
    TComingPictures coming(
        [&](const QString& path, const QImage& picture) {
            order << path;
            pictures << picture;
        },
        nullptr);
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        coming.add(path, file.readAll(), 64);
    }
    // No window events run here: the workers make every picture, none is taken yet. Then
    // page 2 is written again (a marked page left), a new file under the same name.
    QThread::msleep(500);
    EXPECT_TRUE(coming.pending());
    QSaveFile rewrite(paths[2]);
    ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly));
    rewrite.write(encodeJpeg(solidPage(Qt::magenta), 80));
    ASSERT_TRUE(rewrite.commit());

    coming.finish();
    EXPECT_FALSE(coming.pending());
    ASSERT_EQ(order, paths);
    const QColor shown[] = {Qt::red, Qt::green, Qt::magenta, Qt::yellow};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(pictures[i].pixelColor(32, 32), shown[i])) << i;
}

TEST(ComingPictures, TheFirstAreTakenWithoutEventsAndTheWindowThreadKeepsItsPriority) {
    TempDir dir;
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        paths << dir.file(QStringLiteral("p%1.jpg").arg(i));
        writeJpegPage(paths.last(), i % 2 ? Qt::red : Qt::blue);
    }
    // Every worker is held busy, so that no picture is begun by them: this thread makes
    // each one itself while it waits, as the window thread does for a first screen.
    QSemaphore held;
    QList<QFuture<void>> holders;
    for (int i = 0; i < thumbnailPool()->maxThreadCount(); ++i)
        holders << QtConcurrent::run(thumbnailPool(), [&held] { held.acquire(); });
    QStringList order;
    TComingPictures coming([&](const QString& path, const QImage&) { order << path; }, nullptr);
    errno = 0;
    const int before = ::getpriority(PRIO_PROCESS, pid_t(::gettid()));
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        coming.add(path, file.readAll(), 64);
    }
    coming.takeFirst(12);
    held.release(int(holders.size()));
    for (QFuture<void>& holder : holders)
        holder.waitForFinished();
    EXPECT_EQ(order, paths);
    EXPECT_FALSE(coming.pending());
    EXPECT_EQ(::getpriority(PRIO_PROCESS, pid_t(::gettid())), before);
}
