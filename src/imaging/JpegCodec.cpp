/*
 * Wraps libjpeg-turbo's TurboJPEG calls for decoding and encoding whole images and separate Y, Cb
 * and Cr planes, each thread keeping one decompressor and one compressor. Each decoding entry
 * point first goes through readHeader, which checks the start-of-image bytes and the frame size,
 * and decodeSize then turns a wanted minimum size into a DCT scaling factor. CMYK and YCCK files
 * go to Qt's reader instead. The plane functions hold each plane in a Format_Grayscale8 QImage,
 * padding or cropping luma to the subsampling block size. The encoders copy TurboJPEG's output
 * buffer into a QByteArray and release it with tjFree.
 */
#include "imaging/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace {

// Lets unique_ptr own a TurboJPEG handle; a null handle from a failed init is never passed to
// tjDestroy.
struct TjDeleter {
    void operator()(void* handle) const {
        if (handle)
            tjDestroy(handle);
    }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// One decompressor and one compressor per thread: pages are prepared on worker threads, and
// a handle must not be shared between threads at the same time.
tjhandle decompressor() {
    // Created on a thread's first call and destroyed when that thread ends; a failed init stays
    // null for that thread, which readHeader and compressor's callers check.
    thread_local TjHandle handle(tjInitDecompress());
    return handle.get();
}

tjhandle compressor() {
    thread_local TjHandle handle(tjInitCompress());
    return handle.get();
}

// subsamp and colorspace hold TurboJPEG's TJSAMP_ and TJCS_ codes as read from the header.
struct Header {
    int width = 0;
    int height = 0;
    int subsamp = 0;
    int colorspace = 0;
};

bool readHeader(const QByteArray& jpeg, Header& header) {
    tjhandle tj = decompressor();
    if (!tj || !looksLikeJpeg(jpeg))
        return false;
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), &header.width, &header.height,
                            &header.subsamp, &header.colorspace) != 0)
        return false;
    // A zero width or height counts as unreadable, so no caller sizes an image from an empty
    // frame.
    return header.width > 0 && header.height > 0;
}

// The smallest n/8 (n = 1..8) whose scaled size is at least `atLeast` in both dimensions.
QSize decodeSize(const Header& header, QSize atLeast) {
    const QSize full(header.width, header.height);
    if (!atLeast.isValid())
        return full;
    // Example: a 2480x3508 scan with atLeast 620x877. TJSCALED rounds up, so 1/4 gives exactly
    // 620x877 and wins, while 1/8 gives 310x439 and fails. When no factor reaches atLeast, best
    // stays the full size.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best = full;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue; // enlarging is the resampler's work, not the decoder's
        const QSize scaled(TJSCALED(header.width, f), TJSCALED(header.height, f));
        // Only a strictly smaller area replaces best, so of two factors with equal areas the
        // earlier one in the list is kept.
        if (scaled.width() >= atLeast.width() && scaled.height() >= atLeast.height() &&
            scaled.width() * qint64(scaled.height()) < best.width() * qint64(best.height()))
            best = scaled;
    }
    return best;
}

// JPEGs that libjpeg-turbo will not convert to RGB (CMYK and YCCK from some scanners and
// editors) are left to Qt's reader, which knows the Adobe inversion.
QImage decodeWithQt(const QByteArray& jpeg) {
    QImage image;
    if (!image.loadFromData(jpeg, "JPEG"))
        return QImage();
    // A grey file stays one byte per pixel like decodeJpeg's grey result. This path ignores
    // atLeast and always returns the full size.
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

// The plane grown to `padded` by repeating its last column and row, as the encoder reads a luma
// plane padded to the subsampling factors.
QImage padPlane(const QImage& plane, QSize padded) {
    // The plane must be non-empty: its last column and row are read. Example: a 1001x1401 luma
    // padded to 1002x1402 for 4:2:0 repeats column 1000 and row 1400.
    if (plane.size() == padded)
        return plane;
    QImage out(padded, QImage::Format_Grayscale8);
    for (int y = 0; y < padded.height(); ++y) {
        const uchar* src = plane.constScanLine(std::min(y, plane.height() - 1));
        uchar* dst = out.scanLine(y);
        std::copy(src, src + plane.width(), dst);
        std::fill(dst + plane.width(), dst + padded.width(), src[plane.width() - 1]);
    }
    return out;
}

} // namespace

bool looksLikeJpeg(const QByteArray& bytes) {
    // Only the first three bytes are checked: FF D8 is start-of-image and FF begins the next
    // marker. Nothing says the rest decodes.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

QSize jpegSize(const QByteArray& jpeg) {
    Header header;
    if (!readHeader(jpeg, header))
        return QSize();
    return QSize(header.width, header.height);
}

bool isSequentialYCbCrJpeg(const QByteArray& jpeg) {
    Header header;
    if (!readHeader(jpeg, header) || header.colorspace != TJCS_YCbCr)
        return false;
    // The frame marker decides the coding: walk the segments up to the first SOFn.
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    // The walk starts just after the start-of-image marker. Each segment is FF, a marker byte,
    // then a big-endian length that counts its own two bytes, so an APP0 of length 16 at offset 2
    // moves at to 20.
    qsizetype at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // C4, C8 and CC lie in the frame range but are not frames. From the marker, bytes are:
        // length 2, precision 1, height 2, width 2, so at+9 is the component count.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return (marker == 0xC0 || marker == 0xC1) && at + 9 < size && data[at + 9] == 3;
        at += 2 + ((data[at + 2] << 8) | data[at + 3]);
    }
    // Running out of data before a frame marker, or a non-FF byte where a marker should begin,
    // counts as no match.
    return false;
}

QImage decodeJpeg(const QByteArray& jpeg, QSize atLeast) {
    Header header;
    if (!readHeader(jpeg, header))
        return QImage();
    if (header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK)
        return decodeWithQt(jpeg);

    const QSize size = decodeSize(header, atLeast);
    const bool grey = header.colorspace == TJCS_GRAY;
    // A size too large to allocate gives a null image, checked before the decoder writes into it.
    QImage image(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // Format_RGB32 is 0xffRRGGBB in native order: B, G, R, 0xFF bytes on little-endian hosts.
    const int pixelFormat =
        grey ? TJPF_GRAY : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB);
    // The pitch is bytesPerLine, so any padding QImage keeps at row ends is skipped over.
    const int rc =
        tjDecompress2(decompressor(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), image.bits(), size.width(),
                      static_cast<int>(image.bytesPerLine()), size.height(), pixelFormat, 0);
    // A warning (a truncated scan, for example) still leaves a usable picture: keep it, as
    // the image viewers do. Only a fatal error refuses the file.
    if (rc != 0 && tjGetErrorCode(decompressor()) == TJERR_FATAL)
        return QImage();
    return image;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
    if (image.isNull())
        return QByteArray();
    tjhandle tj = compressor();
    if (!tj)
        return QByteArray();
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    // The X formats ignore the fourth byte, so an ARGB32 image passed as is has its alpha dropped.
    const int pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int rc = tjCompress2(tj, rgb.constBits(), rgb.width(),
                               static_cast<int>(rgb.bytesPerLine()), rgb.height(), pixelFormat,
                               &out, &outSize, TJSAMP_420, qBound(1, quality, 100), 0);
    QByteArray result;
    if (rc == 0 && out)
        result = QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    // Runs on failure too, after the bytes have been copied on success.
    tjFree(out);
    return result;
}

JpegPlanes decodeJpegPlanes(const QByteArray& jpeg, QSize atLeast) {
    Header header;
    if (!readHeader(jpeg, header))
        return JpegPlanes();
    const bool grey = header.colorspace == TJCS_GRAY;
    if (!grey && header.colorspace != TJCS_YCbCr)
        return JpegPlanes();
    const QSize size = decodeSize(header, atLeast);
    JpegPlanes planes;
    // The luma plane is padded to a multiple of the subsampling factors; the padding is cut off
    // after decoding.
    const QSize luma(tjPlaneWidth(0, size.width(), header.subsamp),
                     tjPlaneHeight(0, size.height(), header.subsamp));
    if (luma.width() <= 0 || luma.height() <= 0)
        return JpegPlanes();
    planes.y = QImage(luma, QImage::Format_Grayscale8);
    if (!grey) {
        // For the same 4:2:0 case the chroma planes are 501x701; for 4:4:4 they match the luma
        // size.
        const QSize chroma(tjPlaneWidth(1, size.width(), header.subsamp),
                           tjPlaneHeight(1, size.height(), header.subsamp));
        if (chroma.width() <= 0 || chroma.height() <= 0)
            return JpegPlanes();
        planes.cb = QImage(chroma, QImage::Format_Grayscale8);
        planes.cr = QImage(chroma, QImage::Format_Grayscale8);
        if (planes.cb.isNull() || planes.cr.isNull())
            return JpegPlanes();
    }
    if (planes.y.isNull())
        return JpegPlanes();
    // A grey JPEG decodes only the first plane, so the chroma slots stay null with zero strides.
    unsigned char* dst[3] = {planes.y.bits(), grey ? nullptr : planes.cb.bits(),
                             grey ? nullptr : planes.cr.bits()};
    int strides[3] = {static_cast<int>(planes.y.bytesPerLine()),
                      grey ? 0 : static_cast<int>(planes.cb.bytesPerLine()),
                      grey ? 0 : static_cast<int>(planes.cr.bytesPerLine())};
    const int rc = tjDecompressToYUVPlanes(
        decompressor(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()), dst, size.width(), strides, size.height(), 0);
    if (rc != 0 && tjGetErrorCode(decompressor()) == TJERR_FATAL)
        return JpegPlanes();
    // Only luma is cropped: chroma keeps its subsampled size, which encodeJpegPlanes420 expects.
    if (luma != size)
        planes.y = planes.y.copy(0, 0, size.width(), size.height());
    return planes;
}

QByteArray encodeJpegPlanes420(const JpegPlanes& planes, int quality) {
    if (planes.isNull() || planes.y.format() != QImage::Format_Grayscale8)
        return QByteArray();
    const int w = planes.y.width(), h = planes.y.height();
    // Example: a 1001x1401 Y needs chroma of 501x701 and a padded Y of 1002x1402.
    const QSize chroma(tjPlaneWidth(1, w, TJSAMP_420), tjPlaneHeight(1, h, TJSAMP_420));
    const QImage y =
        padPlane(planes.y, QSize(tjPlaneWidth(0, w, TJSAMP_420), tjPlaneHeight(0, h, TJSAMP_420)));
    QImage cb = planes.cb, cr = planes.cr;
    if (cb.isNull() || cr.isNull()) {
        cb = QImage(chroma, QImage::Format_Grayscale8);
        // 128 is zero chroma, so the picture comes out grey. cr shares cb's pixels, which are only
        // read.
        cb.fill(128);
        cr = cb;
    }
    // Planes from decodeJpegPlanes of a 4:2:2 or 4:4:4 file have other chroma sizes and are
    // refused here.
    if (cb.size() != chroma || cr.size() != chroma || cb.format() != QImage::Format_Grayscale8 ||
        cr.format() != QImage::Format_Grayscale8)
        return QByteArray();
    tjhandle tj = compressor();
    if (!tj)
        return QByteArray();
    const unsigned char* src[3] = {y.constBits(), cb.constBits(), cr.constBits()};
    const int strides[3] = {static_cast<int>(y.bytesPerLine()), static_cast<int>(cb.bytesPerLine()),
                            static_cast<int>(cr.bytesPerLine())};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // The unpadded w and h are passed; the encoder reads the padded luma rows and columns through
    // the strides.
    const int rc = tjCompressFromYUVPlanes(tj, src, w, strides, h, TJSAMP_420, &out, &outSize,
                                           qBound(1, quality, 100), 0);
    QByteArray result;
    if (rc == 0 && out)
        result = QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    tjFree(out);
    return result;
}
