// The page view as it shows a page and what leaving the page keeps: each view pixel at a zoom
// of 1.0 and above is the page pixel a press there marks, the note is the box's lines, and
// turns that bring the page round again leave its file alone.

#include "PageViewFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using PageViewFault = PageViewFixture;

TEST_F(PageViewFault, EachViewPixelShowsThePagePixelAPressThereMarks) {
    // Every page pixel a colour of its own, so a pixel shown off by one shows.
    QImage original(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgb(x * 6, y * 10, (x + y) % 2 * 255));
    auto form = formWithPages({{"A.png", original}});
    for (int index = 5; index < TPageView::ZoomCount; ++index) {
        form->PageView->SetZoomIndex(index);
        form->PageView->RefreshPageView();
        // The whole view, and a part of it exposed alone (as a scroll does).
        for (const QRect& area :
             {form->PageView->canvas()->rect(), QRect(11, 7, 41, 29) & form->PageView->canvas()->rect()}) {
            const QImage shown = form->PageView->canvas()->grab(area).toImage();
            ASSERT_EQ(shown.size(), area.size());
            int wrong = 0;
            QPoint first;
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x) {
                    const QPoint at = form->PageView->ToImagePoint(area.topLeft() + QPoint(x, y));
                    if (shown.pixel(x, y) != original.pixel(at) && wrong++ == 0)
                        first = area.topLeft() + QPoint(x, y);
                }
            EXPECT_EQ(wrong, 0) << "zoom " << form->PageView->ZoomText().toStdString()
                                << ", first at view " << first.x() << "," << first.y();
        }
    }
}

TEST_F(PageViewFault, ANoteIsTheBoxsLinesEachEndedByCrLf) {
    auto form =
        formWithPages({{"A.png", whitePage(QSize(60, 60))}, {"B.png", whitePage(QSize(60, 60))}});
    const struct {
        QString box;
        QString note;
    } cases[] = {
        {"a\n", "a\r\n"},       {"\n", ""},           {"\n\n", ""}, {"a\nb", "a\r\nb\r\n"},
        {"a\n\n", "a\r\n\r\n"}, {"\na", "\r\na\r\n"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        form->PageTools.NoteMemo->setPlainText(c.box);
        form->PageTools.AfterBtn->click();
        EXPECT_EQ(form->Pages->WorkingPages.at(0).Note, c.note);
        // Shown again and left again untouched, the note stays as it is.
        form->PageTools.BeforeBtn->click();
        form->PageTools.AfterBtn->click();
        EXPECT_EQ(form->Pages->WorkingPages.at(0).Note, c.note);
        form->PageTools.BeforeBtn->click();
    }
}

TEST_F(PageViewFault, TurnsThatBringThePageRoundAgainLeaveItsFileAlone) {
    QImage marked = whitePage(QSize(120, 80));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            marked.setPixelColor(x, y, Qt::red);
    auto form = formWithPages({{"A.jpg", marked}, {"B.jpg", marked}});
    const QString path = workspace.scannerDir() + "/A.jpg";
    const QByteArray before = readFile(path);
    const struct {
        const char* what;
        QList<QToolButton*> turns;
    } cases[] = {
        {"left, right", {form->PageTools.RotLeftBtn, form->PageTools.RotRieghtBtn}},
        {"upside down twice", {form->PageTools.UpDownBtn, form->PageTools.UpDownBtn}},
        {"four right",
         {form->PageTools.RotRieghtBtn, form->PageTools.RotRieghtBtn, form->PageTools.RotRieghtBtn, form->PageTools.RotRieghtBtn}},
        {"left, upside down, left", {form->PageTools.RotLeftBtn, form->PageTools.UpDownBtn, form->PageTools.RotLeftBtn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (QToolButton* turn : c.turns)
            turn->click();
        EXPECT_FALSE(form->PageView->PageChanged());
        form->PageTools.AfterBtn->click();
        EXPECT_EQ(readFile(path), before);
        form->PageTools.BeforeBtn->click();
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    // A turn that does change the page is written.
    form->PageTools.RotLeftBtn->click();
    form->PageTools.AfterBtn->click();
    EXPECT_EQ(QImage(path).size(), QSize(80, 120));
}

} // namespace
