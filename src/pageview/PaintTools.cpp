/*
 * Implements the seven marking tools that makePaintTool hands out, each driven by press, move and
 * release in page pixels through a TToolEnvironment. Pen and eraser paint one segment per move,
 * while line, ellipse and rectangle show only a rubber shape until release and then paint once.
 * The dropper and the text tool act on release alone. Every page change goes through paintPage,
 * whose rectangle must cover all pixels the painting touches.
 */
#include "pageview/PaintTools.h"

#include <QFontMetrics>
#include <QPainter>

// Half the width covers the round cap beyond each end, plus 2. Example: a=(10,10), b=(4,20), width
// 3 gives margin 3; the normalized rect spans x 4..10 and y 10..20, widened to x 1..13 and y
// 7..23.
QRect strokeBounds(const QPoint& a, const QPoint& b, int width) {
    const int margin = width / 2 + 2;
    return QRect(a, b).normalized().adjusted(-margin, -margin, margin, margin);
}

namespace {

QPen solidPen(const QColor& color, int width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Pen and eraser: a line from the last point to each new one, straight onto the page.
class TStrokeTool : public TPaintTool {
public:
    // Press paints nothing, so a click with no move leaves no mark; it only sets where the first
    // segment starts.
    void press(TToolEnvironment&, const QPoint& at) override { last_ = at; }
    void move(TToolEnvironment& env, const QPoint& at) override {
        // Each move paints only the segment since the last point, so the rectangle saved for undo
        // covers that segment alone.
        const QPen pen = solidPen(color(env), env.penWidth());
        const QPoint from = last_;
        env.paintPage(strokeBounds(from, at, env.penWidth()), [&](QPainter& painter) {
            painter.setPen(pen);
            painter.drawLine(from, at);
        });
        last_ = at;
    }
    void release(TToolEnvironment&, const QPoint&) override {}

protected:
    virtual QColor color(const TToolEnvironment& env) const = 0;

private:
    QPoint last_;
};

class TPenTool : public TStrokeTool {
    QColor color(const TToolEnvironment& env) const override { return env.penColor(); }
};

// The eraser is the pen in paper white.
class TEraserTool : public TStrokeTool {
    // Fixed white whatever the pen colour; the width is still the pen's.
    QColor color(const TToolEnvironment&) const override { return QColor(255, 255, 255); }
};

// Line, ellipse and rectangle: a rubber shape from the press point to the pointer while
// dragging, the shape in the pen's colour and width on release.
class TShapeTool : public TPaintTool {
public:
    void press(TToolEnvironment&, const QPoint& at) override {
        start_ = current_ = at;
        dragging_ = true;
        moved_ = false;
    }
    void move(TToolEnvironment& env, const QPoint& at) override {
        // The old bounds must be read before current_ changes, so the view repaints both where the
        // rubber was and where it is.
        const QRect was = rubberBounds(env.penWidth());
        current_ = at;
        moved_ = true;
        env.rubberMoved(was, rubberBounds(env.penWidth()));
    }
    void release(TToolEnvironment& env, const QPoint& at) override {
        // cancel clears the rubber first so its area is repainted from the page. The final shape
        // spans the press and release points, which may differ from the last moved point. A
        // release with no move still paints, at the press point.
        cancel(env);
        const QPen pen = solidPen(env.penColor(), env.penWidth());
        env.paintPage(strokeBounds(start_, at, env.penWidth()), [&](QPainter& painter) {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            drawShape(painter, start_, at);
        });
    }
    void cancel(TToolEnvironment& env) override {
        const QRect was = rubberBounds(env.penWidth());
        dragging_ = false;
        env.rubberMoved(was, QRect());
    }
    void drawRubber(QPainter& painter) const override {
        // moved_ keeps a bare press from showing a rubber shape.
        if (dragging_ && moved_)
            drawShape(painter, start_, current_);
    }
    QRect rubberBounds(int penWidth) const override {
        return dragging_ && moved_ ? strokeBounds(start_, current_, penWidth) : QRect();
    }

protected:
    virtual void drawShape(QPainter& painter, const QPoint& a, const QPoint& b) const = 0;

private:
    QPoint start_, current_;
    bool dragging_ = false;
    bool moved_ = false;
};

class TLineTool : public TShapeTool {
    void drawShape(QPainter& painter, const QPoint& a, const QPoint& b) const override {
        painter.drawLine(a, b);
    }
};

// The ellipse and the rectangle are spanned by the two points as opposite corners.
class TEllipseTool : public TShapeTool {
    void drawShape(QPainter& painter, const QPoint& a, const QPoint& b) const override {
        // QRect(a, b) includes both points, so the shape is |dx|+1 by |dy|+1 pixels.
        painter.drawEllipse(QRect(a, b).normalized());
    }
};

class TRectangleTool : public TShapeTool {
    void drawShape(QPainter& painter, const QPoint& a, const QPoint& b) const override {
        painter.drawRect(QRect(a, b).normalized());
    }
};

// The dropper takes the colour under the press, not under the release.
class TSpoitTool : public TPaintTool {
public:
    void press(TToolEnvironment&, const QPoint& at) override { pressed_ = at; }
    void move(TToolEnvironment&, const QPoint&) override {}
    void release(TToolEnvironment& env, const QPoint&) override {
        // pagePixel is invalid outside the page; the pen colour then stays as it was.
        const QColor color = env.pagePixel(pressed_);
        if (color.isValid())
            env.pickColor(color);
    }

private:
    QPoint pressed_;
};

// The text of the text box in the font's own colour, without background, its top left at
// the release point.
class TTextTool : public TPaintTool {
public:
    void press(TToolEnvironment&, const QPoint&) override {}
    void move(TToolEnvironment&, const QPoint&) override {}
    void release(TToolEnvironment& env, const QPoint& at) override {
        const QString text = env.text();
        if (text.isEmpty())
            return;
        const QFont font = env.textFont();
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        // A 2^20-pixel square room keeps the single line from being clipped wherever it is
        // released on a page.
        const QRect room(at, QSize(1 << 20, 1 << 20));
        const QRect bounds =
            QFontMetrics(font)
                .boundingRect(room, flags, text)
                .adjusted(-2, -2, font.pixelSize() / 2 + 4, font.pixelSize() / 2 + 4);
        const QColor color = env.textColor();
        env.paintPage(bounds, [&](QPainter& painter) {
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(room, flags, text);
        });
    }
};

} // namespace

std::unique_ptr<TPaintTool> makePaintTool(TTool tool) {
    switch (tool) {
    case TTool::Pen:
        return std::make_unique<TPenTool>();
    case TTool::Eraser:
        return std::make_unique<TEraserTool>();
    case TTool::Line:
        return std::make_unique<TLineTool>();
    case TTool::Circle:
        return std::make_unique<TEllipseTool>();
    case TTool::Square:
        return std::make_unique<TRectangleTool>();
    case TTool::Spoit:
        return std::make_unique<TSpoitTool>();
    case TTool::Text:
        return std::make_unique<TTextTool>();
    // None has no tool object: the caller gets null.
    case TTool::None:
        break;
    }
    return nullptr;
}
