#include "imaging/CoverSheetMarks.h"

#include "imaging/JpegCodec.h"
#include "imaging/QrDecode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double a4WidthMm = 210.0;
constexpr double a4HeightMm = 297.0;
constexpr int darkLevel = 110;
// The code is 4 cm across; the longest text a sheet carries fits a code of 37 modules.
constexpr double moduleMm = 40.0 / 37.0;
constexpr double pixelsPerModule = 4.0; // 3 read reliably in trials; one more for blots
constexpr double leastDpi = 200.0 / 4.0;

// The longest run of consecutive rows, among rows [top, bottom) of the strip [left, right),
// in which at least three quarters of the pixels are dark.
int longestDarkRun(const QImage& grey, int left, int right, int top, int bottom) {
    int best = 0;
    int run = 0;
    const int width = right - left;
    for (int y = top; y < bottom; ++y) {
        const uchar* row = grey.constScanLine(y);
        int dark = 0;
        for (int x = left; x < right; ++x)
            dark += row[x] < darkLevel;
        run = dark * 4 >= width * 3 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// The part of a page where the sheet's code lies, below its bar and right of the number: the
// right half of the top two fifths, with room for a sheet fed a few degrees askew. zbar's time
// grows with the pixels it scans.
constexpr double codeBandPart = 2.0 / 5.0;
QImage codeArea(const QImage& band) {
    return band.copy(band.width() / 2, 0, band.width() - band.width() / 2, band.height());
}

} // namespace

bool hasCoverBar(const QImage& page) {
    if (page.isNull())
        return false;
    const double pxPerMm = page.height() / a4HeightMm;
    // Below some 2 pixels per centimetre nothing can be told.
    if (pxPerMm * 10 < 2)
        return false;
    const int least = std::max(1, int(std::floor(pxPerMm * 5)));
    const int most = int(std::ceil(pxPerMm * 18)) + 1;
    const int bottom = page.height() / 5;
    // Only the top fifth is looked at, so only it is made grey.
    const QImage grey =
        page.copy(0, 0, page.width(), bottom).convertToFormat(QImage::Format_Grayscale8);
    constexpr int strips = 8;
    // The middle four fifths of the width: the bar spans the printable area, whatever margins
    // the printer keeps.
    const int left = grey.width() / 10;
    const double stripWidth = grey.width() * 0.8 / strips;
    int found = 0;
    for (int i = 0; i < strips; ++i) {
        const int from = left + int(i * stripWidth);
        const int to = std::max(from + 1, left + int((i + 1) * stripWidth));
        const int run = longestDarkRun(grey, from, to, 0, bottom);
        if (run >= least && run <= most)
            ++found;
    }
    return found >= strips - 2;
}

QSize coverCodeReadSize(const QSize& pixels) {
    if (pixels.isEmpty())
        return pixels;
    const double dpi = pixels.width() / (a4WidthMm / 25.4);
    const double wanted = std::max(pixelsPerModule / moduleMm * 25.4, leastDpi);
    const double scale = std::min(1.0, wanted / dpi);
    return QSize(std::max(1, int(std::ceil(pixels.width() * scale))),
                 std::max(1, int(std::ceil(pixels.height() * scale))));
}

QStringList readCoverCodes(const QByteArray& bytes) {
    if (looksLikeJpeg(bytes)) {
        const QSize size = jpegSize(bytes);
        if (size.isValid()) {
            // The band alone, in grey: no colour, and nothing below it decoded.
            const QImage band = decodeJpegGreyTop(bytes, coverCodeReadSize(size), codeBandPart);
            if (!band.isNull())
                return decodeQrCodes(codeArea(band));
        }
    }
    QImage page;
    if (!page.loadFromData(bytes))
        return {};
    const QSize size = coverCodeReadSize(page.size());
    if (size != page.size())
        page = page.convertToFormat(QImage::Format_Grayscale8)
                   .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decodeQrCodes(
        codeArea(page.copy(0, 0, page.width(), int(page.height() * codeBandPart))));
}
