// Pictures made on the thumbnail workers after their pages joined the list: taken in order,
// and made again from a file written after its picture was begun.

#include "pages/ComingPictures.h"
#include "pages/Thumbnail.h"
#include "support/PageListTestFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <gtest/gtest.h>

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
