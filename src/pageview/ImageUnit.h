#pragma once
// Whole-page image operations of the page view: quarter turns, the half turn, and fitting a
// page into a rectangle. Pixels are moved one by one, never interpolated, so that a turn and
// its opposite give the page back exactly.

#include <QImage>
#include <QRect>

class TImageUnit {
public:
    // The result of the last turn; the caller takes it over (std::move) or copies it.
    QImage ResultBitmap;

    // A half turn (not a mirror): result (x, y) = src (W - 1 - x, H - 1 - y).
    void Rotate180(const QImage& src);
    // A quarter turn anticlockwise: H wide, W high; src (x, y) goes to (y, W - 1 - x).
    void RotateLeft(const QImage& src);
    // A quarter turn clockwise: H wide, W high; src (x, y) goes to (H - 1 - y, x).
    void RotateRight(const QImage& src);

    // The rectangle (0, 0, w * s, h * s), both products cut to whole numbers, with s the
    // smaller of maxWidth / w and maxHeight / h taken in single precision: a page placed as
    // large as it fits on paper. An empty page gives an empty rectangle.
    static QRect FitRect(int w, int h, int maxHeight, int maxWidth);
};
