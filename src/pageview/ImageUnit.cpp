#include "pageview/ImageUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Pages are 8-bit grey or 32-bit colour; anything else is turned as 32-bit colour.
QImage turnable(const QImage& src) {
    if (src.depth() == 8 || src.depth() == 32)
        return src;
    return src.convertToFormat(QImage::Format_RGB32);
}

// Moves every pixel of `src` to dst (map(x, y)), in square tiles so that both the reads and
// the scattered writes stay within the cache (a row-by-row quarter turn of a 300 dpi page
// touches a new cache line with every write).
template <typename Pixel, typename Map> void turn(const QImage& src, QImage& dst, Map map) {
    constexpr int tile = 64;
    const int w = src.width();
    const int h = src.height();
    auto* out = reinterpret_cast<Pixel*>(dst.bits());
    const qsizetype outStride = dst.bytesPerLine() / qsizetype(sizeof(Pixel));
    for (int ty = 0; ty < h; ty += tile) {
        const int yEnd = std::min(h, ty + tile);
        for (int tx = 0; tx < w; tx += tile) {
            const int xEnd = std::min(w, tx + tile);
            for (int y = ty; y < yEnd; ++y) {
                const auto* in = reinterpret_cast<const Pixel*>(src.constScanLine(y));
                for (int x = tx; x < xEnd; ++x) {
                    const QPoint to = map(x, y);
                    out[to.y() * outStride + to.x()] = in[x];
                }
            }
        }
    }
}

template <typename Map> QImage turned(const QImage& image, QSize size, Map map) {
    const QImage src = turnable(image);
    QImage dst(size, src.format());
    if (dst.isNull())
        return dst;
    if (src.format() == QImage::Format_Indexed8)
        dst.setColorTable(src.colorTable());
    if (src.depth() == 8)
        turn<uint8_t>(src, dst, map);
    else
        turn<uint32_t>(src, dst, map);
    return dst;
}

} // namespace

void TImageUnit::Rotate180(const QImage& src) {
    const int w = src.width();
    const int h = src.height();
    ResultBitmap =
        turned(src, src.size(), [w, h](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); });
}

void TImageUnit::RotateLeft(const QImage& src) {
    const int w = src.width();
    ResultBitmap = turned(src, QSize(src.height(), src.width()),
                          [w](int x, int y) { return QPoint(y, w - 1 - x); });
}

void TImageUnit::RotateRight(const QImage& src) {
    const int h = src.height();
    ResultBitmap = turned(src, QSize(src.height(), src.width()),
                          [h](int x, int y) { return QPoint(h - 1 - y, x); });
}

QRect TImageUnit::FitRect(int w, int h, int maxHeight, int maxWidth) {
    if (w <= 0 || h <= 0)
        return QRect();
    const float s = std::min(float(maxWidth) / float(w), float(maxHeight) / float(h));
    return QRect(0, 0, int(std::trunc(double(w) * s)), int(std::trunc(double(h) * s)));
}
