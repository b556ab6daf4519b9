#pragma once
// Scanned pages made for the cover sheet tests: a cover sheet as the program draws it, or a
// plain chart page, turned by a small angle as a feeder turns paper, optionally stained,
// and stored as a scanner stores it (JPEG, quality 75).

#include "imaging/JpegCodec.h"
#include "patient/CoverSheet.h"

#include <QFont>
#include <QPainter>

namespace scanned {

inline QSize a4At(int dpi) {
    return QSize(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi));
}

// `page` turned by `degrees` about its centre onto white paper of the same size.
inline QImage turned(const QImage& page, double degrees) {
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(page.width() / 2.0, page.height() / 2.0);
    painter.rotate(degrees);
    painter.translate(-page.width() / 2.0, -page.height() / 2.0);
    painter.drawImage(0, 0, page);
    return paper;
}

// A brown stain of `diameterMm` with its centre at (xMm, yMm) from the page's top left.
inline void stain(QImage& page, int dpi, double xMm, double yMm, double diameterMm) {
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 60, 30));
    const double px = dpi / 25.4;
    painter.drawEllipse(QPointF(xMm * px, yMm * px), diameterMm * px / 2, diameterMm * px / 2);
}

// Where the code's centre lies on a rendered sheet (millimetres from the page's corner).
inline QPointF codeCentreMm() {
    return QPointF(5 + 200 - 15 - 20, 5 + 25 + 20);
}

struct Sheet {
    int patientNo = 0;
    QString hpCode = QStringLiteral("C0123");
    int dpi = 300;
    double degrees = 0;
    // A stain beside the code, or over it.
    bool stainBeside = false;
    bool stainOver = false;
};

inline QByteArray coverSheet(const Sheet& s) {
    CoverSheetFacts facts;
    facts.hpCode = s.hpCode;
    facts.clinicName = QStringLiteral("みなと内科");
    facts.patientNo = s.patientNo;
    facts.name = QStringLiteral("山田 花子");
    facts.reading = QStringLiteral("ヤマダ ハナコ");
    QImage page = renderCoverSheet(facts, s.dpi);
    const QPointF code = codeCentreMm();
    if (s.stainBeside)
        stain(page, s.dpi, code.x() - 38, code.y() + 5, 25);
    if (s.stainOver)
        stain(page, s.dpi, code.x(), code.y(), 30);
    return encodeJpeg(turned(page, s.degrees), 75);
}

// A chart page: a heading, lines of writing and a dark photograph in its lower half.
inline QByteArray chartPage(int dpi, const QString& heading, double degrees = 0) {
    QImage page(a4At(dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const double px = dpi / 25.4;
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(int(8 * px));
    painter.setFont(font);
    painter.drawText(QPointF(20 * px, 30 * px), heading);
    font.setPixelSize(int(4 * px));
    painter.setFont(font);
    for (int line = 0; line < 20; ++line)
        painter.drawText(QPointF(20 * px, (45 + line * 6) * px),
                         QStringLiteral("所見 血圧 128/76 体温 36.5 経過良好 %1").arg(line));
    painter.fillRect(QRectF(20 * px, 180 * px, 170 * px, 90 * px), QColor(40, 40, 40));
    painter.end();
    return encodeJpeg(turned(page, degrees), 75);
}

} // namespace scanned
