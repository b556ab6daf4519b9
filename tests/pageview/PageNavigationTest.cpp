// Page display, navigation and write-back on the real main window: the page buttons, the
// bookmark and note of each page, the zoom carried on, and the page's file written back only
// when its pixels changed, never torn and never silently lost.

#include "PageViewFixture.h"
#include "core/Cp932.h"
#include "imaging/PageImage.h"
#include "mainwindow/ErrorLogForm.h"
#include "pages/PageList.h"
#include "pageview/PageTab.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using PageNavigation = PageViewFixture;

const QString protectFailed = QStringLiteral("カルテ画像の保護に失敗しました。");

QImage colourPage(const QColor& colour) {
    return solidPage(colour, QSize(120, 170));
}

TEST_F(PageNavigation, ThePageButtonsWalkThePagesWithinTheirBounds) {
    auto form = formWithPages({{"A.jpg", colourPage(Qt::red)},
                               {"B.jpg", colourPage(Qt::green)},
                               {"C.jpg", colourPage(Qt::blue)}});
    EXPECT_FALSE(form->PageTools.BeforeBtn->isEnabled());
    EXPECT_TRUE(form->PageTools.AfterBtn->isEnabled());
    EXPECT_TRUE(near(page(*form).pixelColor(60, 80), Qt::red));

    const struct {
        QPushButton* button;
        int page;
        QColor colour;
        bool before, after;
    } steps[] = {{form->PageTools.AfterBtn, 1, Qt::green, true, true},
                 {form->PageTools.AfterBtn, 2, Qt::blue, true, false},
                 {form->PageTools.BeforeBtn, 1, Qt::green, true, true},
                 {form->PageTools.BeforeBtn, 0, Qt::red, false, true}};
    for (const auto& s : steps) {
        s.button->click();
        EXPECT_EQ(form->Pages->CurrentPage, s.page);
        EXPECT_EQ(form->StatusText(0), QString::number(s.page));
        EXPECT_TRUE(near(page(*form).pixelColor(60, 80), s.colour)) << s.page;
        EXPECT_EQ(form->PageTools.BeforeBtn->isEnabled(), s.before) << s.page;
        EXPECT_EQ(form->PageTools.AfterBtn->isEnabled(), s.after) << s.page;
        EXPECT_EQ(form->Pages->ListView1->currentRow(), s.page);
    }
    // Beyond the first page nothing happens.
    form->PageTab->BeforeBtnClick();
    EXPECT_EQ(form->Pages->CurrentPage, 0);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(PageNavigation, WithoutAPickedPageThereIsNothingToShow) {
    auto form = startForm();
    writeJpegPage(workspace.scannerDir() + "/A.jpg", Qt::red);
    form->Pages->AddPage("A.jpg", QString(), QString());
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    EXPECT_FALSE(form->PageTools.BeforeBtn->isEnabled());
    EXPECT_FALSE(form->PageTools.AfterBtn->isEnabled());
    EXPECT_FALSE(form->PageView->canvas()->isVisible());
    EXPECT_FALSE(form->PageShown());
    EXPECT_EQ(form->StatusText(0), QStringLiteral("1.00"));

    // A current page that was not picked in the list: the buttons ask for one.
    form->Pages->CurrentPage = 0;
    form->PageTab->AfterBtnClick();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("開始ページを一覧で指定してください。"));
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes));
}

TEST_F(PageNavigation, BookmarkAndNoteBelongToThePageTheyWereTypedFor) {
    auto form = formWithPages({{"A.jpg", colourPage(Qt::red)}, {"B.jpg", colourPage(Qt::blue)}});
    // 20 bytes typed: ten double-byte characters; 16 are kept.
    form->PageTools.ShioriBox->setEditText(QStringLiteral("初診時所見検査結果指示"));
    form->PageTools.NoteMemo->setPlainText(QStringLiteral("血圧 120/80\n次回 2週間後"));
    form->PageTools.AfterBtn->click();
    EXPECT_EQ(form->Pages->WorkingPages.at(0).Bookmark, QStringLiteral("初診時所見検査結"));
    EXPECT_EQ(form->Pages->ListView1->item(0)->text(), QStringLiteral("初診時所見検査結"));
    EXPECT_EQ(form->Pages->WorkingPages.at(0).Note,
              QStringLiteral("血圧 120/80\r\n次回 2週間後\r\n"));

    // The page without a note shows an empty note box and keeps no note when left.
    EXPECT_EQ(form->PageTools.NoteMemo->toPlainText(), QString());
    EXPECT_EQ(form->PageTools.ShioriBox->currentText(), QString());
    form->PageTools.BeforeBtn->click();
    EXPECT_EQ(form->Pages->WorkingPages.at(1).Note, QString());
    EXPECT_EQ(form->Pages->WorkingPages.at(1).Bookmark, QString());
    EXPECT_EQ(form->PageTools.NoteMemo->toPlainText(), QStringLiteral("血圧 120/80\n次回 2週間後"));
    EXPECT_EQ(form->PageTools.ShioriBox->currentText(), QStringLiteral("初診時所見検査結"));

    // Leaving the tab takes the edits too.
    form->PageTools.ShioriBox->setEditText(QStringLiteral("再診"));
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    EXPECT_EQ(form->Pages->WorkingPages.at(0).Bookmark, QStringLiteral("再診"));
    EXPECT_EQ(form->Pages->ListView1->item(0)->text(), QStringLiteral("再診"));

    // A page made current without a pick in the list (as a slip written onto a page does) is
    // not shown, and the boxes of the page shown before never land on it.
    form->Pages->RedisplayPageList();
    form->Pages->SelectPageByName(QStringLiteral("B.jpg"));
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    EXPECT_FALSE(form->PageShown());
    EXPECT_FALSE(form->PageView->canvas()->isVisible());
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    EXPECT_EQ(form->Pages->WorkingPages.at(1).Bookmark, QString());
    EXPECT_EQ(form->Pages->WorkingPages.at(1).Note, QString());
}

TEST_F(PageNavigation, MarksCannotBeUndoneOntoAnotherPage) {
    auto form = formWithPages(
        {{"A.png", whitePage(QSize(100, 100))}, {"B.png", whitePage(QSize(100, 100))}});
    form->PageTools.PenBtn->click();
    drag(*form, {{10, 50}, {90, 50}});
    form->PageTools.AfterBtn->click();
    EXPECT_FALSE(form->PageTools.UndoBtn->isEnabled());
    form->PageView->UndoBtnClick();
    EXPECT_EQ(page(*form), whitePage(QSize(100, 100)));
    // Tool and zoom stay when moving with the page buttons.
    EXPECT_EQ(form->PageView->Tool(), TTool::Pen);
}

TEST_F(PageNavigation, ANewPageShownDrawsThreePixelsWideUntilAWidthIsChosenAgain) {
    auto form = formWithPages(
        {{"A.png", whitePage(QSize(100, 100))}, {"B.png", whitePage(QSize(100, 100))}});
    auto chooseWidth = [&](int entry) {
        form->PageTools.DotSizeBox->setCurrentIndex(entry);
        emit form->PageTools.DotSizeBox->activated(entry);
    };
    chooseWidth(4); // "極太"
    EXPECT_EQ(form->PageTools.DotSizeBox->currentText(), QStringLiteral("極太"));
    form->PageTools.PenBtn->click();
    drag(*form, {{10, 50}, {90, 50}});
    EXPECT_EQ(markedRows(page(*form), 50), 5);

    // A page shown from the tab starts at width 3; the box still says "極太".
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    pick(*form, 1);
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    EXPECT_EQ(form->PageTools.DotSizeBox->currentText(), QStringLiteral("極太"));
    form->PageTools.PenBtn->click();
    drag(*form, {{10, 50}, {90, 50}});
    EXPECT_EQ(markedRows(page(*form), 50), 3);
    chooseWidth(4);
    drag(*form, {{10, 20}, {90, 20}});
    EXPECT_EQ(markedRows(page(*form), 20), 5);
    chooseWidth(0);
    drag(*form, {{10, 80}, {90, 80}});
    EXPECT_EQ(markedRows(page(*form), 80), 1);
}

TEST_F(PageNavigation, TheZoomIsCarriedToTheNextPageShownAndIntoTheSettings) {
    {
        auto form = formWithPages(
            {{"A.png", whitePage(QSize(100, 100))}, {"B.png", whitePage(QSize(100, 100))}});
        form->PageTools.ZoomInBtn->click();
        form->PageTools.ZoomInBtn->click(); // 2.0
        form->PageTools.AfterBtn->click();
        EXPECT_EQ(form->PageView->ZoomIndex(), 7); // kept by the page buttons
        form->PageControl->setCurrentWidget(form->Pagekakunin);
        pick(*form, 0);
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        EXPECT_EQ(form->StatusText(0), QStringLiteral("2.00"));
        EXPECT_EQ(form->PageView->canvas()->size(), QSize(200, 200));
        form->PageControl->setCurrentWidget(form->Pagekakunin);
        form->close();
    }
    EXPECT_TRUE(readFile(settingsFile()).contains("\"ShowImage\"=dword:00000007"));
    auto form = formWithPages({{"A.png", whitePage(QSize(100, 100))}});
    EXPECT_EQ(form->StatusText(0), QStringLiteral("2.00"));
}

TEST_F(PageNavigation, APageOnlyLookedAtKeepsItsFileByteForByte) {
    auto form = formWithPages({{"A.jpg", colourPage(Qt::red)}, {"B.jpg", colourPage(Qt::blue)}});
    const QByteArray a = readFile(workspace.scannerDir() + "/A.jpg");
    const QByteArray b = readFile(workspace.scannerDir() + "/B.jpg");
    form->PageTools.ZoomInBtn->click();
    form->PageTools.SpoitBtn->click();
    drag(*form, {{5, 5}});
    // A mark undone is no change either.
    form->PageTools.PenBtn->click();
    drag(*form, {{5, 5}, {50, 50}});
    form->PageTools.UndoBtn->click();
    form->PageTools.UndoBtn->click();
    form->PageTools.AfterBtn->click();
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    EXPECT_EQ(readFile(workspace.scannerDir() + "/A.jpg"), a);
    EXPECT_EQ(readFile(workspace.scannerDir() + "/B.jpg"), b);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(PageNavigation, AMarkedPageIsWrittenBackAndItsThumbnailRebuilt) {
    auto form = formWithPages({{"A.jpg", colourPage(Qt::white)}, {"B.png", whitePage({80, 60})}});
    form->PageView->SetPenColor(Qt::blue);
    form->PageTools.DotSizeBox->setCurrentIndex(4);
    emit form->PageTools.DotSizeBox->activated(4);
    form->PageTools.PenBtn->click();
    for (int y = 0; y < 170; y += 4)
        drag(*form, {{0, y}, {119, y}});
    form->PageTools.AfterBtn->click();
    const QImage written = loadPageImage(workspace.scannerDir() + "/A.jpg");
    EXPECT_TRUE(near(written.pixelColor(60, 80), Qt::blue, 40));
    EXPECT_TRUE(near(itemColour(form->Pages->ListView1, 0), Qt::blue, 40));

    // A PNG page goes back as PNG, every pixel as drawn.
    form->PageTools.SquareBtn->click();
    drag(*form, {{10, 10}, {50, 40}});
    const QImage marked = page(*form);
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    EXPECT_EQ(QImage(workspace.scannerDir() + "/B.png").convertToFormat(marked.format()), marked);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(PageNavigation, AReadOnlyOrUnwritablePageIsKeptAndReported) {
    // A GIF page can be read but not written back: its write fails as a full disk would.
    const QByteArray gif = QByteArray::fromHex("474946383961010001008000" // 1 x 1, two colours
                                               "00ffffff0000002c00000000"
                                               "010001000002024401003b");
    auto form = formWithPages({{"A.jpg", colourPage(Qt::red)},
                               {"B.gif", QImage(), gif},
                               {"C.jpg", colourPage(Qt::blue)}});
    const QString pathA = workspace.scannerDir() + "/A.jpg";
    const QByteArray a = readFile(pathA);
    QFile::setPermissions(pathA, QFile::ReadOwner | QFile::ReadGroup);
    form->PageTools.ShioriBox->setEditText(QStringLiteral("初診"));
    form->PageTools.NoteMemo->setPlainText(QStringLiteral("所見"));

    // Leaving with the page buttons stops on the page; even a page only looked at is checked.
    form->PageTools.AfterBtn->click();
    ASSERT_EQ(dialogs.texts(), QStringList{protectFailed});
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes));
    EXPECT_EQ(form->Pages->CurrentPage, 0);
    EXPECT_EQ(form->Pages->WorkingPages.at(0).Bookmark, QStringLiteral("初診"));
    EXPECT_EQ(form->Pages->WorkingPages.at(0).Note, QStringLiteral("所見\r\n"));

    // A page only looked at leaves the tab after the message; the file is as it was.
    form->PageControl->setCurrentWidget(form->Pagekakunin);
    EXPECT_EQ(dialogs.texts(), QStringList({protectFailed, protectFailed}));
    EXPECT_EQ(form->PageControl->currentWidget(), form->Pagekakunin);
    EXPECT_EQ(readFile(pathA), a);

    // A write that fails: the same message, the file unchanged, the page stays current.
    pick(*form, 1);
    form->PageControl->setCurrentWidget(form->Kanjakakunin);
    const QString pathB = workspace.scannerDir() + "/B.gif";
    const QByteArray b = readFile(pathB);
    ASSERT_TRUE(form->PageShown());
    // A mark, not a turn: a 1 x 1 page turned is the same page and is not written at all.
    form->PageTools.PenBtn->click();
    drag(*form, {{0, 0}, {1, 1}});
    form->PageTools.AfterBtn->click();
    EXPECT_EQ(dialogs.texts().size(), 3);
    EXPECT_EQ(dialogs.last().text, protectFailed);
    EXPECT_EQ(form->Pages->CurrentPage, 1);
    EXPECT_EQ(readFile(pathB), b);
    // Nothing but the page files is in the Scanner folder: no temporary file left behind.
    EXPECT_EQ(QDir(workspace.scannerDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"A.jpg", "B.gif", "C.jpg"}));

    // A page file gone missing cannot be left either.
    form->PageTools.BeforeBtn->click(); // fails again: B stays
    QFile::remove(pathB);
    form->PageTools.BeforeBtn->click();
    EXPECT_EQ(dialogs.last().text, protectFailed);
    EXPECT_EQ(form->Pages->CurrentPage, 1);
}

TEST_F(PageNavigation, EnterInTheBookmarkAndTextBoxesAddsNothingToTheirLists) {
    writeFile(workspace.shioriFile(), toCp932(QStringLiteral("初診\r\n再診\r\n")));
    writeFile(workspace.commentFile(), toCp932(QStringLiteral("済\r\n")));
    const QByteArray shiori = readFile(workspace.shioriFile());
    const QByteArray comment = readFile(workspace.commentFile());
    {
        auto form = formWithPages({{"A.jpg", colourPage(Qt::red)}});
        for (QComboBox* box : {form->PageTools.ShioriBox, form->PageTools.StrBox}) {
            box->setFocus();
            box->setEditText(QStringLiteral("新しい語"));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        }
        EXPECT_EQ(form->PageTools.ShioriBox->count(), 2);
        EXPECT_EQ(form->PageTools.StrBox->count(), 1);
        form->close();
    }
    EXPECT_EQ(readFile(workspace.shioriFile()), shiori);
    EXPECT_EQ(readFile(workspace.commentFile()), comment);
}

} // namespace
