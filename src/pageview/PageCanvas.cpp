/*
 * Paints the page of a TPageView at its zoom factor and hands mouse presses, moves and releases to
 * that view. Below 1.0 it paints from reduction_, a smooth reduction kept at the canvas size. The
 * reduction is taken over in pageReplaced when its size fits, is otherwise rebuilt on the next
 * paint, and is patched in place by pageChanged. At 1.0 the page pixels are copied unchanged;
 * above 1.0 only the exposed area is built, by repeating pixels. The rubber band is drawn last.
 */
#include "pageview/PageCanvas.h"

#include "imaging/Resample.h"
#include "pageview/PageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The view pixels of `area` at factor `f` of 1.0 and above, without interpolation: view column
// X shows page column X / f and view row Y page row Y / f, each cut to a whole number, the
// page pixel that a press there marks.
QImage magnified(const QImage& page, double f, const QRect& area) {
    if (area.isEmpty())
        return QImage();
    // Each view column's page column is worked out once. For f = 2.5 and area left 10, view
    // columns 0..4 show page columns 4, 4, 4, 5, 5; clamping keeps rounding from reaching past the
    // page.
    std::vector<int> columns(size_t(area.width()));
    for (int x = 0; x < area.width(); ++x)
        columns[size_t(x)] = std::min(page.width() - 1, int((area.left() + x) / f));
    const int top = std::min(page.height() - 1, int(area.top() / f));
    const int bottom = std::min(page.height() - 1, int(area.bottom() / f));
    const int left = columns.front();
    // Only the page part behind the area is converted, whatever the page's format.
    const QImage part = page.copy(left, top, columns.back() - left + 1, bottom - top + 1)
                            .convertToFormat(QImage::Format_RGB32);
    QImage view(area.size(), QImage::Format_RGB32);
    int shownRow = -1;
    for (int y = 0; y < area.height(); ++y) {
        const int row = std::min(page.height() - 1, int((area.top() + y) / f)) - top;
        auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
        // Above 1.0, neighbouring view rows often show the same page row; such a row is copied
        // from the one above.
        if (row == shownRow) {
            std::memcpy(line, view.constScanLine(y - 1), size_t(view.bytesPerLine()));
            continue;
        }
        const auto* source = reinterpret_cast<const QRgb*>(part.constScanLine(row));
        for (int x = 0; x < area.width(); ++x)
            line[x] = source[columns[size_t(x)] - left];
        shownRow = row;
    }
    return view;
}

} // namespace

TPageCanvas::TPageCanvas(TPageView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(QStringLiteral("ページ"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

QSize TPageCanvas::viewSize(QSize page, double factor) {
    // Both sides are cut down: a 2480 x 3508 page at 0.25 gives 620 x 877.
    return QSize(int(page.width() * factor), int(page.height() * factor));
}

void TPageCanvas::pageReplaced(const QImage& reduction) {
    const QSize size = viewSize(view_.PageBitmap().size(), view_.ZoomFactor());
    // The given reduction is kept only below 1.0 and at exactly the canvas size; otherwise
    // reduction_ is emptied and reduction() rebuilds it.
    reduction_ = view_.ZoomFactor() < 1.0 && reduction.size() == size ? reduction : QImage();
    resize(size);
    update();
}

QRect TPageCanvas::toView(const QRect& pageRect) const {
    const double f = view_.ZoomFactor();
    // Page right and bottom edges are taken as exclusive, and the area is widened by one view
    // pixel each way to cover rounding. For example, page (10,10)-(19,19) at 0.5 gives
    // (4,4)-(11,11), clipped to the canvas.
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
        // Source mode makes the new pixels replace the old ones instead of blending with them.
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
        painter.drawImage(exposed.topLeft(), magnified(page, f, exposed));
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
