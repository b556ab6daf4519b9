// The page view on the real main window, offscreen: zoom, the pointer mapped to page pixels,
// the marking tools, turns and undo, checked on the page's pixels.

#include "PageViewFixture.h"
#include "pages/PageList.h"
#include "pageview/UndoStore.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using PageViewWindow = PageViewFixture;

// Pure primaries, so exact pixelColor comparisons tell a marked or picked pixel apart from white
// paper and from each other.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// Index 3 is factor 0.5 and the page opens at 1.00, so the start lies above 3 and seven zoom-ins
// overshoot index 10. Twelve zoom-outs from 10 overshoot 0 in the same way, so the surplus clicks
// must leave the index at the end it reached.
TEST_F(PageViewWindow, ZoomStaysWithinItsElevenStepsAndShowsTheFactor) {
    auto form = formWithPages({{"A.png", whitePage(QSize(200, 300))}});
    EXPECT_EQ(form->StatusText(0), QStringLiteral("1.00"));
    // At factor 1.00 the canvas is exactly the page's pixel size.
    EXPECT_EQ(form->PageView->canvas()->size(), QSize(200, 300));
    for (int i = 0; i < 7; ++i)
        form->PageTools.ZoomInBtn->click();
    EXPECT_EQ(form->PageView->ZoomIndex(), 10);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("5.64"));
    // 200 x 5.64 = 1128 and 300 x 5.64 = 1692, so the canvas is the page size times the shown
    // factor.
    EXPECT_EQ(form->PageView->canvas()->size(), QSize(1128, 1692));
    for (int i = 0; i < 12; ++i)
        form->PageTools.ZoomOutBtn->click();
    EXPECT_EQ(form->PageView->ZoomIndex(), 0);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("0.17"));
    EXPECT_EQ(form->PageView->canvas()->size(), QSize(34, 51)); // 200 x 0.17, 300 x 0.17, cut
}

TEST_F(PageViewWindow, ThePointerLandsOnThePagePixelOfTheZoom) {
    // The dropper shows which page pixel a view point is: one red pixel on a white page.
    const struct {
        int zoomIndex;
        QPoint view;
        QPoint pagePixel;
    } cases[] = {{3, {101, 51}, {202, 102}}, // 0.5
                 {7, {7, 9}, {3, 4}},        // 2.0
                 {10, {50, 50}, {8, 8}},     // 5.64: 8.87 cut to 8
                 {0, {10, 10}, {58, 58}}};   // 0.17: 58.8 cut to 58
    for (const auto& c : cases) {
        // A fresh form for each case, so the single red pixel sits on that case's page pixel of a
        // 400 x 300 white page.
        auto form = formWithPages({{"A.png", whitePage(QSize(400, 300), {{c.pagePixel, red}})}});
        form->PageView->SetZoomIndex(c.zoomIndex);
        form->PageView->RefreshPageView();
        // The mapping divides by the factor and drops the fraction: at 2.0, view (7, 9) gives 3.5
        // and 4.5, cut to (3, 4); at 0.5, (101, 51) gives (202, 102).
        EXPECT_EQ(form->PageView->ToImagePoint(c.view), c.pagePixel);
        form->PageTools.SpoitBtn->click();
        // A drag of one point is a press and a release at the same view point.
        drag(*form, {c.view});
        EXPECT_EQ(form->PageView->PenColor(), red) << c.zoomIndex;
        // Far enough to the left to be the page pixel before it.
        form->PageView->SetPenColor(blue);
        const double f = TPageView::ZoomSteps[c.zoomIndex];
        // The shift is the factor rounded up, at least one view pixel, so the point leaves the red
        // column: at 5.64 it is 6, and 44 / 5.64 = 7.8 cuts to column 7; at 0.17 it is 1, and 9 /
        // 0.17 = 52.9 lands on column 52, also white.
        drag(*form, {c.view - QPoint(std::max(1, int(std::ceil(f))), 0)});
        EXPECT_EQ(form->PageView->PenColor(), QColor(Qt::white)) << c.zoomIndex;
    }
}

TEST_F(PageViewWindow, TheDropperTakesThePressPointNotTheRelease) {
    auto form =
        formWithPages({{"A.png", whitePage(QSize(100, 100), {{{10, 10}, red}, {{60, 60}, blue}})}});
    form->PageTools.SpoitBtn->click();
    // Press on red at (10, 10), a move over white, release on blue at (60, 60): only the press
    // point may decide the colour.
    drag(*form, {{10, 10}, {30, 30}, {60, 60}});
    EXPECT_EQ(form->PageView->PenColor(), red);
    // The colour panel shows the picked colour as well.
    EXPECT_EQ(form->PageTools.ColorPanel->palette().color(QPalette::Window), red);
    // The dropper changes no pixel: the page counts as unchanged.
    EXPECT_FALSE(form->PageView->PageChanged());
}

TEST_F(PageViewWindow, TheTwelfthPressWarnsTheEleventhDoesNot) {
    auto form = formWithPages({{"A.png", whitePage(QSize(100, 100))}});
    form->PageTools.PenBtn->click();
    // Eleven separate strokes, each its own press and release at y = 5 to 55, so each counts as
    // one change.
    for (int i = 1; i <= 11; ++i)
        drag(*form, {{10, 5 * i}, {40, 5 * i}});
    // Status panel 1 stays empty through the eleventh change.
    EXPECT_EQ(form->StatusText(1), QString());
    // The warning must already come on the twelfth press, before any release.
    press(*form, {10, 70});
    EXPECT_EQ(form->StatusText(1), QStringLiteral("画像変更の制限が近づいています。"));
    // The release ends the stroke so the form is not left mid-drag.
    release(*form, {10, 70});
}

TEST_F(PageViewWindow, PenEraserAndShapesMarkThePagePixels) {
    auto form = formWithPages({{"A.png", whitePage(QSize(200, 200))}});
    // Every tool below draws in red, so each mark can be matched exactly.
    form->PageView->SetPenColor(red);
    const QColor white(Qt::white);
    struct Case {
        QToolButton* button;
        QList<QPoint> drag;
        QList<QPoint> marked;   // page pixels in the pen's colour afterwards
        QList<QPoint> unmarked; // still white
    };
    // Each case draws in its own area of the 200 x 200 page. The pen follows its corner: (30, 25)
    // lies on the straight chord from (10, 10) to (50, 40) and must stay white. The line joins
    // only press and release, so (90, 90), near the passing point (100, 100), stays white. The
    // rectangle and ellipse take press and release as corners of their box; the box centres (150,
    // 30) and (150, 130) stay white, so both are outlines.
    const Case cases[] = {
        {form->PageTools.PenBtn, {{10, 10}, {50, 10}, {50, 40}}, {{30, 10}, {50, 25}}, {{30, 25}}},
        {form->PageTools.LineBtn,
         {{10, 60}, {100, 100}, {100, 60}},
         {{55, 60}, {99, 60}},
         {{90, 90}}},
        {form->PageTools.SquareBtn,
         {{120, 10}, {190, 50}},
         {{120, 30}, {150, 10}, {190, 30}},
         {{150, 30}}},
        {form->PageTools.CurcleBtn,
         {{120, 100}, {180, 160}},
         {{120, 130}, {150, 100}},
         {{150, 130}}},
    };
    // All tools draw on the same page in turn, so later checks also see earlier marks; the
    // separate areas keep the cases apart.
    for (const Case& c : cases) {
        c.button->click();
        drag(*form, c.drag);
        for (const QPoint& p : c.marked)
            EXPECT_EQ(page(*form).pixelColor(p), red)
                << c.button->text().toStdString() << " " << p.x() << "," << p.y();
        for (const QPoint& p : c.unmarked)
            EXPECT_EQ(page(*form).pixelColor(p), white) << c.button->text().toStdString();
    }
    // The eraser paints paper white over the pen's stroke.
    form->PageTools.EraserBtn->click();
    drag(*form, {{5, 10}, {60, 10}});
    // (30, 10) lay on the pen's first leg and is white again.
    EXPECT_EQ(page(*form).pixelColor(30, 10), white);
    // Erasing is itself a change that can be taken back.
    EXPECT_TRUE(form->PageTools.UndoBtn->isEnabled());
}

TEST_F(PageViewWindow, TheRubberShapeIsOnlyOnTheViewUntilTheRelease) {
    auto form = formWithPages({{"A.png", whitePage(QSize(200, 200))}});
    // At 2.0 a view pixel is half a page pixel: view (300, 200) is page (150, 100).
    form->PageView->SetZoomIndex(7); // 2.0
    form->PageView->RefreshPageView();
    form->PageTools.LineBtn->click();
    press(*form, {20, 100});
    moveTo(*form, {300, 100});
    // The second move replaces the rubber line to (300, 100) with one to (300, 200).
    moveTo(*form, {300, 200});
    // Drawn in exclusive-or on the view: white paper shows black under the rubber line.
    const QImage shown = form->PageView->canvas()->grab().toImage();
    // View (160, 150) lies on the line from (20, 100) to (300, 200): 100 + 140 x 100 / 280 = 150.
    EXPECT_EQ(shown.pixelColor(160, 150), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(160, 100), QColor(Qt::white)); // the first rubber line is gone
    // Page (80, 75) is view (160, 150) halved; the page itself stays white until the release.
    EXPECT_EQ(page(*form).pixelColor(80, 75), QColor(Qt::white));
    release(*form, {300, 200});
    // With no pen colour set, the committed line is black.
    EXPECT_EQ(page(*form).pixelColor(80, 75), QColor(Qt::black));
    // After the release the view shows the page's own black line, no longer the exclusive-or one.
    EXPECT_EQ(form->PageView->canvas()->grab().toImage().pixelColor(160, 150), QColor(Qt::black));
}

TEST_F(PageViewWindow, TurnsAndUndoGiveThePageBackExactly) {
    const QColor green(0, 200, 0);
    // Two marked corners of a 100 x 50 page let each turn be checked at a single pixel.
    const QImage original = whitePage(QSize(100, 50), {{{99, 0}, red}, {{0, 49}, green}});
    auto form = formWithPages({{"A.png", original}});
    EXPECT_FALSE(form->PageTools.UndoBtn->isEnabled());

    form->PageTools.RotLeftBtn->click();
    // A quarter turn swaps width and height.
    ASSERT_EQ(page(*form).size(), QSize(50, 100));
    EXPECT_EQ(page(*form).pixelColor(0, 0), red); // the former top right
    EXPECT_EQ(form->PageView->canvas()->size(), QSize(50, 100));
    EXPECT_TRUE(form->PageTools.UndoBtn->isEnabled());
    form->PageTools.UndoBtn->click();
    EXPECT_EQ(page(*form).size(), QSize(100, 50));
    // The page may be held in another pixel format than whitePage made, so the original is
    // converted before the exact comparison.
    EXPECT_EQ(page(*form), original.convertToFormat(page(*form).format()));
    // One undo empties the store, so the button is disabled again.
    EXPECT_FALSE(form->PageTools.UndoBtn->isEnabled());
    // Undoing back to the opened state counts the page as unchanged.
    EXPECT_FALSE(form->PageView->PageChanged());

    form->PageTools.RotRieghtBtn->click();
    // Turning right sends (x, y) to (49 - y, x): the top right (99, 0) goes to (49, 99).
    EXPECT_EQ(page(*form).pixelColor(49, 99), red);
    form->PageTools.UndoBtn->click();
    form->PageTools.UpDownBtn->click();
    // Upside down sends (x, y) to (99 - x, 49 - y): (99, 0) goes to (0, 49).
    EXPECT_EQ(page(*form).pixelColor(0, 49), red);
    form->PageTools.UpDownBtn->click();
    // Two half turns give the original back exactly.
    EXPECT_EQ(page(*form), original.convertToFormat(page(*form).format()));

    // Undo with nothing left to undo changes nothing.
    form->PageTools.UndoBtn->click();
    form->PageTools.UndoBtn->click();
    // The two clicks take back both half turns; the direct call then reaches the undo slot while
    // the button is disabled, where a click does nothing.
    form->PageView->UndoBtnClick();
    EXPECT_EQ(page(*form), original.convertToFormat(page(*form).format()));
}

TEST_F(PageViewWindow, UndoTakesBackOneMarkAtATime) {
    const QImage original = whitePage(QSize(300, 300));
    auto form = formWithPages({{"A.png", original}});
    form->PageTools.PenBtn->click();
    QList<QImage> before;
    for (int i = 0; i < 4; ++i) {
        // Each image is taken before its stroke, so before[i] is what undo number 4 - i must
        // restore.
        before << page(*form);
        // Every stroke ends at (200, 250), so the strokes overlap there and each undo must restore
        // pixels that an earlier stroke had set.
        drag(*form, {{10 + 60 * i, 10}, {40 + 60 * i, 200}, {200, 250}});
    }
    for (int i = 3; i >= 0; --i) {
        form->PageTools.UndoBtn->click();
        EXPECT_EQ(page(*form), before[i]) << i;
    }
    // After four undos none is left.
    EXPECT_FALSE(form->PageTools.UndoBtn->isEnabled());
}

TEST_F(PageViewWindow, OldStepsBeyondTheBudgetAreDroppedWithAMessage) {
    auto form = formWithPages({{"A.png", whitePage(QSize(400, 400))}});
    // A budget of six 64 x 64 tiles at four bytes a pixel: 98304 bytes.
    form->PageView->undoStore().setBudget(6 * 64 * 64 * 4);
    form->PageTools.PenBtn->click();
    // A short stroke inside a single tile.
    drag(*form, {{10, 10}, {20, 10}});
    EXPECT_EQ(form->StatusText(1), QString());
    drag(*form, {{10, 100}, {390, 100}}); // seven more tiles: the first step goes
    EXPECT_EQ(form->StatusText(1), QStringLiteral("古い変更は元に戻せなくなりました。"));
    // Only the long stroke is kept.
    EXPECT_EQ(form->PageView->undoStore().count(), 1);
    // The undo takes back the long stroke; the first stroke, dropped from the store, stays black
    // at (15, 10).
    form->PageTools.UndoBtn->click();
    // The first stroke cannot be undone any more, so the page still counts as changed.
    EXPECT_EQ(page(*form).pixelColor(15, 10), QColor(Qt::black));
    EXPECT_TRUE(form->PageView->PageChanged());
}

TEST_F(PageViewWindow, TextIsDrawnInTheFontsColourNotThePens) {
    auto form = formWithPages({{"A.png", whitePage(QSize(300, 200))}});
    // The text to stamp is the box's edit text.
    form->PageTools.StrBox->setEditText(QStringLiteral("所見あり"));
    // A red pen, so any red on the page would show that the pen colour was used.
    form->PageView->SetPenColor(red);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(40);
    font.setBold(true);
    const QColor green(0, 160, 0);
    // The queued answer is what the font dialog, opened by the property button, returns: the font
    // and its colour.
    dialogs.fontAnswers.push_back({font, green});
    form->PageTools.StrPropertyBtn->click();
    form->PageTools.StrSetBtn->click();
    // The indicator names the text tool by its button's text.
    EXPECT_EQ(form->PageTools.DispToolBtn->accessibleName(), form->PageTools.StrSetBtn->text());

    press(*form, {20, 20});
    QLabel* preview = form->PageView->textPreview();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->text(), QStringLiteral("所見あり"));
    moveTo(*form, {30, 40});
    // At factor 1.00 the preview sits exactly at the pointer's view point.
    EXPECT_EQ(preview->pos(), QPoint(30, 40));
    release(*form, {30, 40});
    EXPECT_FALSE(preview->isVisible());

    int greenPixels = 0, redPixels = 0;
    const QImage marked = page(*form);
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            const QColor c = marked.pixelColor(x, y);
            greenPixels += c == green;
            // Any strongly red pixel counts, not only an exact (255, 0, 0).
            redPixels += c.red() > 128 && c.green() < 100;
            // The press was at (20, 20) and the release at (30, 40); non-white is allowed only
            // from (28, 38), so the text must be placed at the release point.
            if (c != QColor(Qt::white)) {
                EXPECT_TRUE(x >= 28 && y >= 38) << x << "," << y; // its top left at the point
            }
        }
    }
    // More than 100 exact green pixels show that the text kept the font dialog's colour.
    EXPECT_GT(greenPixels, 100);
    EXPECT_EQ(redPixels, 0);
}

TEST_F(PageViewWindow, ThePreviewTakesTheFontAtTheZoomedHeight) {
    auto form = formWithPages({{"A.png", whitePage(QSize(300, 200))}});
    // The text font starts at 12 pixels; index 5 keeps it at 12, so index 5 is factor 1.00.
    const struct {
        int zoomIndex;
        int pixels;
    } cases[] = {{5, 12}, {3, 6}, {10, 68}, {0, 2}}; // 12 x 5.64 = 67.68; 12 x 0.17 = 2.04
    for (const auto& c : cases) {
        form->PageView->SetZoomIndex(c.zoomIndex);
        form->PageView->RefreshPageView();
        EXPECT_EQ(form->PageView->textPreview()->font().pixelSize(), c.pixels) << c.zoomIndex;
    }
    // Halves go to the even neighbour: a 5-pixel font at 0.5 is 2 pixels high, 7 is 4.
    for (const auto& [size, pixels] : {std::pair{5, 2}, std::pair{7, 4}}) {
        // Only the size is changed; the rest of the text font is kept.
        QFont font = form->PageView->TextFont();
        font.setPixelSize(size);
        dialogs.fontAnswers.push_back({font, Qt::black});
        form->PageTools.StrPropertyBtn->click();
        // The zoom is set again after the dialog so the preview is derived from the new size.
        form->PageView->SetZoomIndex(3);
        form->PageView->RefreshPageView();
        EXPECT_EQ(form->PageView->textPreview()->font().pixelSize(), pixels) << size;
    }
}

TEST_F(PageViewWindow, ToolsShowTheirCursorAndIndicator) {
    auto form = formWithPages({{"A.png", whitePage(QSize(100, 100))}});
    // With no tool the canvas shows the arrow cursor and the indicator has no icon.
    EXPECT_EQ(form->PageView->canvas()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(form->PageTools.DispToolBtn->icon().isNull());
    for (QToolButton* b :
         {form->PageTools.PenBtn, form->PageTools.EraserBtn, form->PageTools.LineBtn,
          form->PageTools.CurcleBtn, form->PageTools.SquareBtn, form->PageTools.SpoitBtn,
          form->PageTools.StrSetBtn}) {
        b->click();
        // Each tool button puts its icon, text and accessible name on the indicator and a bitmap
        // cursor on the canvas.
        EXPECT_FALSE(form->PageTools.DispToolBtn->icon().isNull()) << b->text().toStdString();
        EXPECT_EQ(form->PageTools.DispToolBtn->text(), b->text());
        EXPECT_EQ(form->PageTools.DispToolBtn->accessibleName(), b->text());
        EXPECT_EQ(form->PageView->canvas()->cursor().shape(), Qt::BitmapCursor);
    }
    dialogs.colorAnswers.push_back(blue);
    // The colour dialog's answer becomes the pen colour and the panel's colour.
    form->PageTools.ColorBtn->click();
    EXPECT_EQ(form->PageView->PenColor(), blue);
    EXPECT_EQ(form->PageTools.ColorPanel->palette().color(QPalette::Window), blue);
}

TEST_F(PageViewWindow, ClearingTheChartEndsADrawingInProgress) {
    auto form = formWithPages({{"A.png", whitePage(QSize(100, 100))}});
    form->PageTools.LineBtn->click();
    press(*form, {10, 10});
    moveTo(*form, {50, 50});
    // Mid-drag the view reports a drawing in progress.
    ASSERT_TRUE(form->PageView->Drawing());
    form->ResetSelection();
    EXPECT_FALSE(form->PageView->Drawing());
    release(*form, {60, 60}); // the release of the ended drag draws nothing
    // (30, 30) lies on the line from (10, 10) to (60, 60), yet it stays white.
    EXPECT_EQ(page(*form).pixelColor(30, 30), QColor(Qt::white));
}

} // namespace
