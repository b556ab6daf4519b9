/*
 * Builds a patient's cover sheet and draws it with a QPainter, either into an A4 image or onto a
 * print job. coverSheetQr encodes the patient code into an indexed image with one pixel per
 * module. drawCoverSheet lays out the black bar, that code at the top right and four text lines,
 * with every size given in millimetres and converted to device pixels at the given dpi.
 * renderCoverSheet and printCoverSheet both end in drawCoverSheet, so the image and the printed
 * page share one layout; the image is shifted by a 5 mm margin.
 */
#include "patient/CoverSheet.h"

#include "core/CoverSheetCode.h"
#include "platform/PrintService.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

constexpr int quietZone = 4;

// Converts millimetres to device pixels: at 300 dpi, mm(10, 300) = 10 × 300 / 25.4 ≈ 118.1 pixels.
double mm(double millimetres, double dpi) {
    return millimetres * dpi / 25.4;
}

QFont sheetFont(double pixels, bool bold) {
    QFont font(QStringLiteral("IPAGothic"));
    // setPixelSize accepts only sizes above zero, so even a very low resolution still gets a font
    // of at least 1 pixel.
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    return font;
}

// Draws the code's dark modules as filled runs, so that the printed code stays sharp at any
// resolution (a scaled image would be smoothed by the renderer).
void drawQr(QPainter& painter, const QImage& qr, const QRectF& box) {
    // The image width includes the quiet zone, so the box covers that zone too: a 25-module code
    // becomes 33 pixels wide, and a 40 mm box at 300 dpi (≈472.4 pixels) gives ≈14.3 pixels per
    // module.
    const double module = box.width() / qr.width();
    for (int y = 0; y < qr.height(); ++y) {
        for (int x = 0; x < qr.width();) {
            if (qr.pixelIndex(x, y) == 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < qr.width() && qr.pixelIndex(end, y) != 0)
                ++end;
            painter.fillRect(
                QRectF(box.left() + x * module, box.top() + y * module, (end - x) * module, module),
                Qt::black);
            x = end;
        }
    }
}

} // namespace

QImage coverSheetQr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest version that holds the bytes; the unique_ptr
    // frees the code on every return.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return QImage();
    const int side = code->width + 2 * quietZone;
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Index 0 is white in the colour table, so the quiet zone and the light modules stay white;
    // only a module whose byte has bit 1 set is made dark.
    image.fill(0);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quietZone, y + quietZone, 1);
    return image;
}

void drawCoverSheet(QPainter& painter, const QSize& page, double dpi,
                    const CoverSheetFacts& facts) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    const double width = page.width();
    painter.fillRect(QRectF(0, 0, width, mm(10, dpi)), Qt::black);

    const double margin = mm(15, dpi);
    const double qrSide = mm(40, dpi);
    const QImage qr = coverSheetQr(coverSheetCode(facts.hpCode, facts.patientNo));
    if (!qr.isNull())
        drawQr(painter, qr, QRectF(width - margin - qrSide, mm(25, dpi), qrSide, qrSide));

    // The text column ends 5 mm left of the QR code: on an area 200 mm wide this leaves 200 − 30 −
    // 40 − 5 = 125 mm.
    const double textWidth = width - 2 * margin - qrSide - mm(5, dpi);
    auto line = [&](double top, double height, const QFont& font, const QString& text) {
        painter.setFont(font);
        painter.drawText(QRectF(margin, top, textWidth, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    };
    line(mm(22, dpi), mm(10, dpi), sheetFont(mm(6, dpi), false), facts.clinicName);
    line(mm(34, dpi), mm(24, dpi), sheetFont(mm(20, dpi), true), QString::number(facts.patientNo));
    line(mm(70, dpi), mm(16, dpi), sheetFont(mm(12, dpi), true), facts.name);
    line(mm(88, dpi), mm(10, dpi), sheetFont(mm(7, dpi), false), facts.reading);
    painter.restore();
}

QImage renderCoverSheet(const CoverSheetFacts& facts, int dpi) {
    // At 300 dpi the page is 2480 × 3508 pixels and the margin is 59 pixels, so drawCoverSheet
    // gets an area of 2362 × 3390.
    const QSize a4(qRound(mm(210, dpi)), qRound(mm(297, dpi)));
    QImage image(a4, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A printer keeps a margin of some 5 mm: the sheet is drawn inside it, as printed.
    const int margin = qRound(mm(5, dpi));
    QPainter painter(&image);
    painter.translate(margin, margin);
    drawCoverSheet(painter, a4 - QSize(2 * margin, 2 * margin), dpi, facts);
    return image;
}

bool printCoverSheet(PrintService& printing, const CoverSheetFacts& facts) {
    // Page size and orientation are set before the job begins; the painter, page size and
    // resolution are read only once it has begun.
    printing.setPageSize(QPageSize(QPageSize::A4));
    printing.setOrientation(QPageLayout::Portrait);
    if (!printing.beginDocument(QStringLiteral("TovaneFile 表紙 ") +
                                QString::number(facts.patientNo)))
        return false;
    drawCoverSheet(*printing.painter(), printing.pageSize(), printing.resolution(), facts);
    return printing.endDocument();
}
