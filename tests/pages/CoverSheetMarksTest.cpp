// Cover sheets among scanned pages: the bar seen on the small decode the thumbnails are made
// from, and the code read from the grey copy, on sheets as a feeder scans them (turned up to
// 3°, JPEG quality 75, 300 and 200 dpi, a coffee stain beside the code); chart pages show
// no bar, and a stain over the code leaves a bar without a code.

#include "imaging/CoverSheetMarks.h"
#include "ScannedSheets.h"

#include <gtest/gtest.h>

namespace {

// The page as the thumbnail workers decode it: an eighth of its size.
QImage thumbnailDecode(const QByteArray& jpeg) {
    return decodeJpeg(jpeg, jpegSize(jpeg) / 8);
}

} // namespace

TEST(CoverSheetMarks, SheetsAsScannedShowTheBarAndTheirCode) {
    const scanned::Sheet sheets[] = {
        {1001, QStringLiteral("C0123"), 300, 0, false, false},
        {1002, QStringLiteral("C0123"), 300, 3, false, false},
        {1003, QStringLiteral("C0123"), 300, -2.5, true, false},
        {99999999, QStringLiteral("C0123"), 200, 2, false, false},
        {1005, QStringLiteral("C0123"), 200, -3, true, false},
        {1006, QStringLiteral("みなと医院:本院"), 200, 1, false, false},
    };
    for (const scanned::Sheet& sheet : sheets) {
        SCOPED_TRACE(testing::Message()
                     << sheet.patientNo << " at " << sheet.dpi << " dpi, " << sheet.degrees << "°");
        const QByteArray jpeg = scanned::coverSheet(sheet);
        EXPECT_TRUE(hasCoverBar(thumbnailDecode(jpeg)));
        EXPECT_EQ(readCoverCodes(jpeg),
                  QStringList{QStringLiteral("TF-PATIENT:") + sheet.hpCode + QStringLiteral(":") +
                              QString::number(sheet.patientNo)});
    }
}

TEST(CoverSheetMarks, ChartPagesShowNoBarAndAStainedCodeReadsAsNothing) {
    for (int dpi : {300, 200}) {
        SCOPED_TRACE(dpi);
        EXPECT_FALSE(hasCoverBar(thumbnailDecode(scanned::chartPage(dpi, "経過記録", 2))));
        // A page black from edge to edge at the top is no sheet either.
        QImage dark(scanned::a4At(dpi) / 8, QImage::Format_RGB32);
        dark.fill(Qt::black);
        EXPECT_FALSE(hasCoverBar(dark));
    }
    const QByteArray stained =
        scanned::coverSheet({1001, QStringLiteral("C0123"), 200, 1, false, true});
    EXPECT_TRUE(hasCoverBar(thumbnailDecode(stained)));
    EXPECT_TRUE(readCoverCodes(stained).isEmpty());
}

TEST(CoverSheetMarks, CodesAreReadLargeEnoughAndNoLarger) {
    const struct {
        QSize scan;
        QSize read;
    } cases[] = {
        // 300 dpi: 94 dpi gives 4 pixels to a module of the longest code.
        {QSize(2480, 3508), QSize(778, 1100)},
        // A scan smaller than that is read as it is.
        {QSize(600, 848), QSize(600, 848)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coverCodeReadSize(c.scan), c.read) << c.scan.width();
}
