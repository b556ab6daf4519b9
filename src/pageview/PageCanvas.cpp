#include "pageview/PageCanvas.h"

#include "imaging/Resample.h"
#include "pageview/PageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TPageCanvas::TPageCanvas(TPageView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(QStringLiteral("ページ"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TPageCanvas::pageReplaced() {
    reduction_ = QImage();
    const QImage& page = view_.PageBitmap();
    const double f = view_.ZoomFactor();
    resize(int(page.width() * f), int(page.height() * f));
    update();
}

QRect TPageCanvas::toView(const QRect& pageRect) const {
    const double f = view_.ZoomFactor();
    const int left = int(std::floor(pageRect.left() * f)) - 1;
    const int top = int(std::floor(pageRect.top() * f)) - 1;
    const int right = int(std::ceil((pageRect.right() + 1) * f)) + 1;
    const int bottom = int(std::ceil((pageRect.bottom() + 1) * f)) + 1;
    return QRect(QPoint(left, top), QPoint(right, bottom)) & rect();
}

void TPageCanvas::pageChanged(const QRect& pageRect) {
    const QRect area = toView(pageRect);
    if (!reduction_.isNull() && !area.isEmpty()) {
        const QImage part = smoothScalePart(view_.PageBitmap(), reduction_.size(), area);
        QPainter painter(&reduction_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft(), part);
    }
    update(area);
}

void TPageCanvas::repaintPageRect(const QRect& pageRect) {
    update(toView(pageRect));
}

const QImage& TPageCanvas::reduction() {
    if (reduction_.isNull())
        reduction_ = smoothScale(view_.PageBitmap(), size());
    return reduction_;
}

void TPageCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QImage& page = view_.PageBitmap();
    if (page.isNull()) {
        painter.fillRect(exposed, palette().window());
        return;
    }
    const double f = view_.ZoomFactor();
    if (f < 1.0) {
        painter.drawImage(exposed, reduction(), exposed);
    } else if (f == 1.0) {
        painter.drawImage(exposed, page, exposed);
    } else {
        // Each page pixel becomes a block of the factor's size, without interpolation, so a
        // mark can be placed on an exact pixel.
        const int x0 = int(std::floor(exposed.left() / f));
        const int y0 = int(std::floor(exposed.top() / f));
        const int x1 = std::min(page.width(), int(std::ceil((exposed.right() + 1) / f)));
        const int y1 = std::min(page.height(), int(std::ceil((exposed.bottom() + 1) / f)));
        painter.setClipRect(exposed);
        painter.drawImage(QRectF(x0 * f, y0 * f, (x1 - x0) * f, (y1 - y0) * f), page,
                          QRectF(x0, y0, x1 - x0, y1 - y0));
    }
    view_.paintRubber(painter);
}

void TPageCanvas::mousePressEvent(QMouseEvent* event) {
    view_.Image1MouseDown(event->button(), event->position().toPoint());
}

void TPageCanvas::mouseMoveEvent(QMouseEvent* event) {
    view_.Image1MouseMove(event->position().toPoint());
}

void TPageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    view_.Image1MouseUp(event->button(), event->position().toPoint());
}
