#pragma once
// The widget that shows the page inside the page tab's scroll box (`Image1`). It is as large
// as the page at the zoom factor, but never holds a scaled copy of the whole page: at factors
// of 1.0 and above it paints only the exposed part straight from the page's pixels; below 1.0
// it keeps a smoothed reduction (smaller than the page), renewed only where marks change it.
// The rubber shape of a drag is painted over the page in exclusive-or.

#include <QImage>
#include <QWidget>

class TPageView;

class TPageCanvas : public QWidget {
    Q_OBJECT

public:
    TPageCanvas(TPageView& view, QWidget* parent = nullptr);

    // The view's size for a page at zoom factor `factor`.
    static QSize viewSize(QSize page, double factor);
    // The page or the zoom changed: resize and drop the reduction. A reduction made already
    // (by the pages decoded ahead) is taken when it has the view's size.
    void pageReplaced(const QImage& reduction = QImage());
    // The reduction as it stands; null when none is made.
    const QImage& currentReduction() const { return reduction_; }
    // Page pixels in `pageRect` changed: renew the reduction there and repaint.
    void pageChanged(const QRect& pageRect);
    // Repaints the view over a page rectangle.
    void repaintPageRect(const QRect& pageRect);
    // The view rectangle that shows a page rectangle, a pixel to spare around it.
    QRect toView(const QRect& pageRect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& reduction();

    TPageView& view_;
    QImage reduction_; // the page smoothed to the view's size, below factor 1.0 only
};
