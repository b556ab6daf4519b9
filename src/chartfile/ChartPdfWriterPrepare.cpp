/*
 * Turns one image file into the JPEG bytes and pixel size of a chart page. A JPEG already at its
 * page size is passed through untouched, and a stretched JPEG is scaled inside the JPEG codec.
 * Anything else is decoded, then smoothly scaled or cut out, and encoded again. The size helpers
 * serve both the pass-through test and the scaling, so every path computes a page's size the same
 * way. The status stays Unreadable unless JPEG bytes were produced.
 */
#include "chartfile/ChartPdfWriterPrepare.h"

#include "imaging/JpegCodec.h"
#include "imaging/JpegScale.h"
#include "imaging/PageImage.h"
#include "imaging/Resample.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <new>

QSize chartLayoutArea(int pageWidth, int pageHeight) {
    // The same 66 comes off each side: a 700 x 1000 page gives a 634 x 934 layout area.
    const int margins = 66;
    return QSize(pageWidth - margins, pageHeight - margins);
}

double saveReduction(QSize page, QSize layout) {
    if (page.isEmpty() || layout.isEmpty())
        return 1.0;
    // A 1268 x 934 page in 634 x 934 gives max(1, 2.0, 1.0) = 2.0; a smaller page gives 1.
    return std::max(
        {1.0, double(page.width()) / layout.width(), double(page.height()) / layout.height()});
}

QSize stretchedSize(QSize source, QSize layout) {
    if (source.isEmpty() || layout.isEmpty())
        return QSize(1, 1);
    float scale;
    // Comparing the two ratios picks the side that limits the fit; on a tie the height decides.
    if (double(source.width()) / layout.width() > double(source.height()) / layout.height())
        scale = static_cast<float>(double(layout.width()) / source.width());
    else
        scale = static_cast<float>(double(layout.height()) / source.height());
    // Multiplied in double precision and truncated; a sliver of a source (10000 x 1) still
    // makes a page image of at least one pixel.
    const int w = static_cast<int>(source.width() * static_cast<double>(scale));
    const int h = static_cast<int>(source.height() * static_cast<double>(scale));
    return QSize(std::max(1, w), std::max(1, h));
}

QSize cutOutSize(QSize source, QSize layout) {
    // The result never exceeds the source, and each side is at least 1: 3000 x 500 in 634 x 934
    // gives 634 x 500.
    return QSize(std::max(1, std::min(source.width(), layout.width())),
                 std::max(1, std::min(source.height(), layout.height())));
}

int clampQuality(int quality) {
    // 30 gives 50, 75 stays 75, and -1 or 101 gives 100.
    if (quality < 0 || quality > 100)
        return 100;
    return std::max(50, quality);
}

bool fitsPageAlready(QSize source, QSize layout, bool stretch) {
    // A source of unknown or empty size is never taken as fitting, so the pass-through is not used
    // for it.
    if (source.isEmpty())
        return false;
    const QSize page = stretch ? stretchedSize(source, layout) : cutOutSize(source, layout);
    return std::abs(page.width() - source.width()) <= 1 &&
           std::abs(page.height() - source.height()) <= 1;
}

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives empty bytes; these are not taken as JPEG, so loading
    // falls to loadPageImage.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QImage loadSource(const QString& path, const QByteArray& bytes, QSize layout, bool stretch,
                  QSize& sourceSize) {
    if (looksLikeJpeg(bytes)) {
        sourceSize = jpegSize(bytes);
        if (sourceSize.isValid()) {
            // Only a stretched page may be decoded smaller than the file: the DCT scaling
            // stops at the smallest size not below the page image.
            const QSize hint = stretch ? stretchedSize(sourceSize, layout) : QSize();
            QImage image = decodeJpeg(bytes, hint);
            if (!image.isNull())
                return image;
        }
    }
    QImage image = loadPageImage(path);
    sourceSize = image.size();
    return image;
}

} // namespace

PreparedPageImage preparePageImage(const QString& path, QSize layout, bool stretch, int quality,
                                   bool reencode) {
    PreparedPageImage page;
    if (!QFileInfo(path).isFile()) {
        page.status = PreparedPageImage::Status::Missing;
        return page;
    }
    try {
        const QByteArray bytes = readFile(path);
        // Pass-through: the file's own bytes and size become the page, with nothing decoded or
        // encoded.
        if (!reencode && isSequentialYCbCrJpeg(bytes) &&
            fitsPageAlready(jpegSize(bytes), layout, stretch)) {
            page.size = jpegSize(bytes);
            page.jpeg = bytes;
            page.status = PreparedPageImage::Status::Ready;
            return page;
        }
        // Scanned JPEG pages, the usual case, stay in YCbCr from file to page image.
        if (stretch && looksLikeJpeg(bytes) && jpegSize(bytes).isValid()) {
            page.size = stretchedSize(jpegSize(bytes), layout);
            page.jpeg = scaleJpeg(bytes, page.size, clampQuality(quality));
            if (!page.jpeg.isEmpty()) {
                page.status = PreparedPageImage::Status::Ready;
                return page;
            }
        }
        QSize sourceSize;
        const QImage source = loadSource(path, bytes, layout, stretch, sourceSize);
        // A null image returns the page with its default Unreadable status.
        if (source.isNull())
            return page;
        QImage prepared;
        if (stretch) {
            page.size = stretchedSize(sourceSize, layout);
            const QSizeF extent = dctScaledExtent(sourceSize, source.size());
            prepared = smoothScaleByRatio(source, page.size, extent.width() / page.size.width(),
                                          extent.height() / page.size.height());
        } else {
            page.size = cutOutSize(sourceSize, layout);
            // The cut-out always starts at the top-left corner.
            prepared = source.copy(0, 0, page.size.width(), page.size.height());
        }
        page.jpeg = encodeJpeg(prepared, clampQuality(quality));
        if (!page.jpeg.isEmpty())
            page.status = PreparedPageImage::Status::Ready;
    } catch (const std::bad_alloc&) {
        // An image too large for memory is an image that cannot be loaded.
        page.jpeg.clear();
    }
    return page;
}
