// The page view's image operations and undo store on their own: exact turns, fitting a page
// on paper, and undo steps that give back every pixel after every do and undo.

#include "pageview/ImageUnit.h"
#include "pageview/UndoStore.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A page whose every pixel differs from its neighbours, so a misplaced pixel shows.
QImage patternPage(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage page(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            page.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
    return page.convertToFormat(format);
}

TEST(ImageUnit, TurnsMovePixelsExactly) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        const QImage page = patternPage(QSize(100, 50), format);
        const int w = page.width(), h = page.height();
        TImageUnit unit;

        unit.RotateLeft(page);
        ASSERT_EQ(unit.ResultBitmap.size(), QSize(50, 100));
        EXPECT_EQ(unit.ResultBitmap.pixel(0, 0), page.pixel(w - 1, 0)); // former top right
        for (const QPoint p : {QPoint(0, 0), QPoint(99, 49), QPoint(37, 11)})
            EXPECT_EQ(unit.ResultBitmap.pixel(p.y(), w - 1 - p.x()), page.pixel(p));

        unit.RotateRight(page);
        ASSERT_EQ(unit.ResultBitmap.size(), QSize(50, 100));
        for (const QPoint p : {QPoint(0, 0), QPoint(99, 49), QPoint(37, 11)})
            EXPECT_EQ(unit.ResultBitmap.pixel(h - 1 - p.y(), p.x()), page.pixel(p));

        unit.Rotate180(page);
        for (const QPoint p : {QPoint(0, 0), QPoint(99, 49), QPoint(37, 11)})
            EXPECT_EQ(unit.ResultBitmap.pixel(w - 1 - p.x(), h - 1 - p.y()), page.pixel(p));
        const QImage once = unit.ResultBitmap;
        unit.Rotate180(once);
        EXPECT_EQ(unit.ResultBitmap, page);

        // Four quarter turns either way, on a page larger than one tile of the turn.
        QImage turned = patternPage(QSize(131, 77), format);
        const QImage start = turned;
        for (int i = 0; i < 4; ++i) {
            unit.RotateRight(turned);
            turned = unit.ResultBitmap;
        }
        EXPECT_EQ(turned, start);
        unit.RotateLeft(start);
        unit.RotateRight(unit.ResultBitmap);
        EXPECT_EQ(unit.ResultBitmap, start);
    }
}

TEST(ImageUnit, FitRectPlacesThePageAsLargeAsItFits) {
    const struct {
        int w, h, maxHeight, maxWidth;
        QRect fit;
    } cases[] = {
        {2480, 3508, 7016, 4960, QRect(0, 0, 4960, 7016)}, // both factors 2
        {2480, 3508, 1754, 4960, QRect(0, 0, 1240, 1754)}, // the height decides
        {3508, 2480, 4000, 877, QRect(0, 0, 877, 620)},    // the width decides
        // s = 10/3 in single precision is a little below it: 2s = 6.67 and 3s = 9.9999998
        // are both cut, not rounded.
        {2, 3, 10, 10, QRect(0, 0, 6, 9)},
        {0, 100, 100, 100, QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TImageUnit::FitRect(c.w, c.h, c.maxHeight, c.maxWidth), c.fit)
            << c.w << "x" << c.h;
}

// Paints a random rectangle as a tool does: saves the region, then paints it.
QRect markAt(TUndoStore& store, QImage& page, QRandomGenerator& random) {
    const QRect rect(random.bounded(page.width()) - 20, random.bounded(page.height()) - 20,
                     random.bounded(1, 150), random.bounded(1, 150));
    store.push();
    store.saveRegion(page, rect);
    QPainter painter(&page);
    painter.setClipRect(rect);
    painter.fillRect(rect, QColor::fromRgb(random.generate()));
    return rect;
}

TEST(UndoStore, EveryUndoGivesBackThePageBeforeItsStep) {
    QRandomGenerator random(12);
    QImage page = patternPage(QSize(300, 400));
    TUndoStore store;
    QList<QImage> before;
    const TUndoStore::State shown = store.state();
    for (int step = 0; step < 30; ++step) {
        before << page.copy();
        if (step % 7 == 3) {
            TImageUnit unit;
            store.push();
            unit.RotateLeft(page);
            store.saveWholePage(page);
            page = unit.ResultBitmap;
        } else {
            markAt(store, page, random);
        }
        EXPECT_FALSE(store.state() == shown);
    }
    while (!before.isEmpty()) {
        ASSERT_TRUE(store.undo(page));
        ASSERT_EQ(page, before.takeLast()) << before.size();
    }
    EXPECT_FALSE(store.undo(page));
    EXPECT_EQ(store.bytes(), 0);
    EXPECT_TRUE(store.state() == shown);
}

TEST(UndoStore, AStepKeepsOnlyTheTilesItTouched) {
    QImage page = patternPage(QSize(2480, 3508));
    TUndoStore store;
    store.push();
    store.saveRegion(page, QRect(100, 100, 300, 300)); // tiles 1..6 across and down
    store.saveRegion(page, QRect(120, 120, 10, 10));   // saved already
    EXPECT_EQ(store.bytes(), 6 * 6 * 64 * 64 * 4);
    // A step that changed nothing (the dropper) leaves the page as shown.
    TUndoStore empty;
    const TUndoStore::State shown = empty.state();
    empty.push();
    EXPECT_TRUE(empty.state() == shown);
}

TEST(UndoStore, TheOldestStepsGoWhenTheBudgetIsPassed) {
    QRandomGenerator random(5);
    QImage page = patternPage(QSize(640, 640));
    const QImage shownPage = page.copy();
    TUndoStore store(3 * 64 * 64 * 4); // three tiles
    const TUndoStore::State shown = store.state();
    bool dropped = false;
    for (int i = 0; i < 3; ++i) {
        store.push();
        dropped = store.saveRegion(page, QRect(i * 64, 0, 64, 64)) || dropped;
        page.setPixel(i * 64, 0, qRgb(1, 2, 3));
    }
    EXPECT_FALSE(dropped);
    store.push();
    EXPECT_TRUE(store.saveRegion(page, QRect(3 * 64, 0, 64, 64)));
    EXPECT_EQ(store.count(), 3);
    // A step larger than the whole budget is kept: it is the one to undo next.
    store.push();
    EXPECT_TRUE(store.saveRegion(page, QRect(0, 128, 640, 128)));
    EXPECT_EQ(store.count(), 1);
    store.undo(page);
    // Undoing what is left cannot give the shown page back, and the state says so.
    EXPECT_NE(page, shownPage);
    EXPECT_FALSE(store.state() == shown);
}

} // namespace
