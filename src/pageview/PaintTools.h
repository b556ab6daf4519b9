#pragma once
// The marking tools of the page view, one small class each. A tool works in page pixels:
// the view converts the pointer before handing it over and never shows a tool the zoom.
// Everything a tool paints goes into the page's own pixels through its environment, which
// saves the pixels under the painted rectangle for undo first.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

// The tools, as the tool buttons choose them.
enum class TTool { None, Pen, Eraser, Line, Circle, Square, Spoit, Text };

// What a tool sees of the page view.
class TToolEnvironment {
public:
    virtual ~TToolEnvironment() = default;

    // Paints onto the page: the pixels under `bounds` (page pixels, the painting must stay
    // inside) are saved for undo, `paint` runs with a painter on the page, and the view
    // repaints `bounds`.
    virtual void paintPage(const QRect& bounds, const std::function<void(QPainter&)>& paint) = 0;
    // The colour of a page pixel; invalid outside the page.
    virtual QColor pagePixel(const QPoint& at) const = 0;
    // The dropper's result: becomes the pen colour.
    virtual void pickColor(const QColor& color) = 0;
    // The rubber shape has moved: the view repaints where it was and where it is.
    virtual void rubberMoved(const QRect& was, const QRect& is) = 0;

    virtual QColor penColor() const = 0;
    virtual int penWidth() const = 0;
    virtual QFont textFont() const = 0;
    virtual QColor textColor() const = 0;
    virtual QString text() const = 0;
};

class TPaintTool {
public:
    virtual ~TPaintTool() = default;
    virtual void press(TToolEnvironment& env, const QPoint& at) = 0;
    virtual void move(TToolEnvironment& env, const QPoint& at) = 0;
    virtual void release(TToolEnvironment& env, const QPoint& at) = 0;
    // Ends a drag without painting anything more (the chart was reset under it).
    virtual void cancel(TToolEnvironment&) {}
    // The rubber shape of a drag, painted by the view over the page in page coordinates
    // (white, exclusive-or, the pen's width); nothing by default.
    virtual void drawRubber(QPainter&) const {}
    // The page rectangle the rubber shape covers, pen included; empty when there is none.
    virtual QRect rubberBounds(int /*penWidth*/) const { return {}; }
};

std::unique_ptr<TPaintTool> makePaintTool(TTool tool);

// The rectangle a pen of `width` covers along the line a-b (rounded caps), with a pixel to
// spare on each side for the rasteriser's rounding.
QRect strokeBounds(const QPoint& a, const QPoint& b, int width);
