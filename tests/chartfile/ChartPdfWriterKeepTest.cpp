// Pages that already fit the page are filed with their own bytes, and the writer's temporary
// files: a name of its own, and those a kill left behind removed before the next write there.
#include "ChartPdfWriterTestSupport.h"

#include "chartfile/ChartPdfWriterPages.h"
#include "core/DurableFile.h"
#include "imaging/JpegCodec.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <utime.h>

namespace {

// The page image as a first save of a 2480 x 3508 scan leaves it in the chart PDF.
QByteArray filedScanPage(const TempDir& dir) {
    // The scan is prepared as a first save would prepare it, stretched into the 634 × 934 box at
    // quality 80. Its 633 × 896 result is the "fits" case the table checks.
    writeScan(dir.file("scan.jpg"), QSize(2480, 3508));
    const PreparedPageImage page =
        preparePageImage(dir.file("scan.jpg"), QSize(634, 934), true, 80);
    EXPECT_EQ(page.size, QSize(633, 896));
    return page.jpeg;
}

} // namespace

TEST(ChartPdfKeep, APageThatFitsIsTakenWithItsOwnBytesAndAnyOtherIsPrepared) {
    TempDir dir;
    writeFile(dir.file("filed.jpg"), filedScanPage(dir));
    writeFile(dir.file("viewed.jpg"), encodeJpeg(scanImage(QSize(633, 896)), 90));
    scanImage(QSize(633, 896)).convertToFormat(QImage::Format_Grayscale8).save(dir.file("g.jpg"));
    writeScan(dir.file("larger.jpg"), QSize(700, 1000));
    writeScan(dir.file("small.jpg"), QSize(600, 800));
    // g.jpg must be a real JPEG, starting with the SOI marker, yet not sequential YCbCr, so that
    // keeping it would be wrong.
    ASSERT_EQ(readFile(dir.file("g.jpg")).left(2), QByteArray("\xFF\xD8"));
    ASSERT_FALSE(isSequentialYCbCrJpeg(readFile(dir.file("g.jpg")))) << "one component";

    // Each case gives the file, whether it is stretched into the box or cut, whether re-encoding
    // is forced, the expected size, and whether the bytes pass through unchanged.
    const struct {
        const char* file;
        bool stretch;
        bool reencode;
        QSize size;
        bool sameBytes;
    } cases[] = {
        {"filed.jpg", true, false, {633, 896}, true},
        {"viewed.jpg", true, false, {633, 896}, true}, // as the page view writes back
        {"filed.jpg", true, true, {633, 897}, false},  // the old re-encode stretches it
        {"g.jpg", true, false, {633, 897}, false},     // one component: made a colour JPEG
        {"larger.jpg", true, false, {633, 905}, false},
        {"small.jpg", false, false, {600, 800}, true}, // not stretched, kept whole
        {"larger.jpg", false, false, {634, 934}, false},
    };
    // Whether a page is kept or re-encoded, every result must be Ready, have a JPEG header that
    // agrees with its size, and be sequential YCbCr.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.stretch ? " stretch" : " cut") +
                     (c.reencode ? " reencode" : ""));
        const QByteArray bytes = readFile(dir.file(c.file));
        const PreparedPageImage page =
            preparePageImage(dir.file(c.file), QSize(634, 934), c.stretch, 80, c.reencode);
        ASSERT_EQ(page.status, PreparedPageImage::Status::Ready);
        EXPECT_EQ(page.size, c.size);
        EXPECT_EQ(page.jpeg == bytes, c.sameBytes);
        EXPECT_EQ(jpegSize(page.jpeg), c.size);
        EXPECT_TRUE(isSequentialYCbCrJpeg(page.jpeg));
    }
}

TEST(ChartPdfKeep, TheTemporaryFileHasItsOwnNameAndOldOnesAreRemovedBeforeAWrite) {
    TempDir dir;
    writeScan(dir.file("scan.jpg"), QSize(600, 800));
    QDir().mkpath(dir.file("vol"));
    // Stale and fresh carry the writer's temporary-name pattern for other PDFs; foreign does not.
    const QString stale = dir.file("vol/.HP1.pdf.tovane-Ab12Cd");
    const QString fresh = dir.file("vol/.HP2.pdf.tovane-Xy34Zw");
    const QString foreign = dir.file("vol/.HP3.pdf.part"); // not a name of ours
    for (const QString& path : {stale, fresh, foreign})
        writeFile(path, "left by a kill");
    // Only stale and foreign are aged two minutes; fresh keeps its current time, so it may still
    // belong to a running write.
    const qint64 twoMinutesAgo = QDateTime::currentSecsSinceEpoch() - 120;
    for (const QString& path : {stale, foreign}) {
        const utimbuf times{twoMinutesAgo, twoMinutesAgo};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    QString temporary;
    QStringList seenBeforePlace;
    // The writer calls this with its temporary path before renaming it into place; the listing
    // taken then shows what was cleared beforehand.
    const auto beforePlace = [&](const QString& path) {
        temporary = path;
        seenBeforePlace = QDir(dir.file("vol")).entryList(QDir::Files | QDir::Hidden);
    };
    TPdfWriteForm writer;
    writeChartPdf(writer, dir.file("vol/HP9.pdf"), ChartPdfSettings(),
                  {{dir.file("scan.jpg"), {}, {}}}, QString(), {}, beforePlace);

    EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(".HP9.pdf.tovane-"))
        << temporary.toStdString();
    EXPECT_TRUE(isOwnTemporaryName(QFileInfo(temporary).fileName()));
    EXPECT_EQ(QFileInfo(temporary).path(), dir.file("vol"));
    EXPECT_FALSE(QFile::exists(temporary)) << "renamed into place";
    EXPECT_TRUE(seenBeforePlace.contains(QFileInfo(temporary).fileName()));
    EXPECT_FALSE(seenBeforePlace.contains(QFileInfo(stale).fileName())) << "removed before";
    // Afterwards only the aged file with our name pattern is gone: the recent one and the foreign
    // one stay, and the temporary file has become HP9.pdf.
    EXPECT_EQ(QDir(dir.file("vol")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".HP2.pdf.tovane-Xy34Zw", ".HP3.pdf.part", "HP9.pdf"}));
    // The placed file must begin with the PDF header the writer emits.
    EXPECT_TRUE(readFile(dir.file("vol/HP9.pdf")).startsWith("%PDF-1.2 \r\n"));
}
