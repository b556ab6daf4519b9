#pragma once
// A scanned A4 page at 300 dpi (2480 x 3508) as a scanner at quality 90 leaves it: paper with
// ruled lines, handwriting-like strokes and sensor grain, so that its JPEG has the size and
// decoding cost of a real scan. The same seed gives the same bytes.
#include "imaging/JpegCodec.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

inline const QSize kBenchScanSize(2480, 3508);

inline QByteArray makeBenchScan(quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(kBenchScanSize, QImage::Format_RGB32);
    image.fill(QColor(244, 241, 232));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(150, 170, 200), 3));
    for (int y = 300; y < kBenchScanSize.height() - 200; y += 90)
        painter.drawLine(150, y, kBenchScanSize.width() - 150, y);
    painter.setPen(QPen(QColor(25, 30, 70), 5));
    for (int y = 280; y < kBenchScanSize.height() - 300; y += 90)
        for (int x = 180, step = 0; x < 2200; x += step) {
            step = 12 + int(random.bounded(30));
            painter.drawLine(x, y + int(random.bounded(40)) - 20, x + step,
                             y + int(random.bounded(40)) - 20);
        }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(7)) - 3;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    return encodeJpeg(image, 90);
}
