// The page list on the real main window, offscreen: moving, deleting, captions, rebuilding
// at another thumbnail size, stored pages.

#include "MainFormFixture.h"
#include "core/Cp932.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "support/PageListTestFiles.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One colour per page letter, so a page can be told by its thumbnail; shownOrder maps a bookmark
// back here through its letter, and formWithPages indexes it by page number, so tests ask for at
// most four pages.
const QColor pageColours[] = {QColor(200, 30, 30), QColor(30, 160, 30), QColor(30, 30, 200),
                              QColor(220, 200, 20)};

// Helpers that drive the real page list of a shown main window: pages are added through PageList,
// and clicks, drags and checks go through its list view and WorkingPages.
class PageListWindow : public MainFormFixture {
protected:
    // Shows the window with pages A, B, C, ... (one colour each, bookmark = letter).
    std::unique_ptr<TMainForm> formWithPages(int count) {
        auto form = startForm();
        // A fixed window size keeps the item rectangles, and the empty bottom-right corner used by
        // drag and click, at the same places on every run.
        form->resize(1100, 800);
        for (int i = 0; i < count; ++i) {
            const QString letter(QChar('A' + i));
            // The file is written into the scanner folder before AddPage is called, because
            // AddPage gets only the bare name, "A.jpg", not a path.
            writeJpegPage(workspace.scannerDir() + "/" + letter + ".jpg", pageColours[i]);
            form->Pages->AddPage(letter + ".jpg", QString(), letter);
        }
        // Pending events run here so the list view has laid out its items before any test reads
        // their rectangles.
        QCoreApplication::processEvents();
        return form;
    }

    // visualItemRect is in viewport coordinates, which is what mouseClick and the drag handlers
    // are given, since both target the viewport.
    static QPoint centreOf(TMainForm& form, int row) {
        return form.Pages->ListView1->visualItemRect(form.Pages->ListView1->item(row)).center();
    }

    // The bookmarks in list order, checking on the way that every item shows its own page:
    // its caption and thumbnail are those of the record at its row.
    static QString shownOrder(TMainForm& form) {
        // If the counts differ, rows and records no longer line up, and the per-row checks below
        // would compare the wrong pairs.
        EXPECT_EQ(form.Pages->ListView1->count(), form.Pages->WorkingPages.count());
        QString out;
        for (int row = 0; row < form.Pages->WorkingPages.count(); ++row) {
            const APageList& page = form.Pages->WorkingPages.at(row);
            EXPECT_EQ(form.Pages->ListView1->item(row)->text(), page.Bookmark) << row;
            // The first letter of the bookmark gives the colour index: "C" - 'A' = 2, the blue
            // page; this needs a bookmark that is a non-empty letter from A to D.
            const int index = page.Bookmark.at(0).unicode() - 'A';
            // Comparing the thumbnail colour shows that the image moved with its record, not just
            // the caption.
            EXPECT_TRUE(near(itemColour(form.Pages->ListView1, row), pageColours[index])) << row;
            out += page.Bookmark;
        }
        return out;
    }

    // The click goes to the viewport, not the list widget, because that is where the view takes
    // its item mouse events.
    static void click(TMainForm& form, int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(form.Pages->ListView1->viewport(), Qt::LeftButton, modifiers,
                          centreOf(form, row));
    }

    static void drag(TMainForm& form, int source, int target) {
        // The list view's own drag loop cannot run offscreen; the handlers get what it would
        // hand them: the start with the pressed item current, the drag entering over the
        // source item, then the drop point.
        form.Pages->ListView1->setCurrentRow(source);
        form.Pages->ListView1StartDrag();
        ASSERT_TRUE(form.Pages->ListView1DragOver(form.Pages->ListView1, centreOf(form, source)));
        // A target of -1 drops 3 pixels in from the viewport's bottom-right corner, on empty space
        // past the last item, which moves the page to the end.
        const QPoint drop =
            target >= 0 ? centreOf(form, target)
                        : form.Pages->ListView1->viewport()->rect().bottomRight() - QPoint(3, 3);
        form.Pages->ListView1DragDrop(drop);
    }
};

// Traced: {0,2} takes A and drops it on C, so A goes just before C and the order is B A C D; {2,2}
// drops C on itself and nothing changes.
TEST_F(PageListWindow, DraggingMovesThePageJustBeforeTheTarget) {
    const struct {
        int source, target;
        const char* after;
    } cases[] = {{0, 2, "BACD"}, {3, 1, "ADBC"}, {1, -1, "ACDB"}, {2, 2, "ABCD"}};
    for (const auto& c : cases) {
        auto form = formWithPages(4);
        click(*form, 1);
        drag(*form, c.source, c.target);
        EXPECT_EQ(shownOrder(*form), QString::fromLatin1(c.after)) << c.source << "->" << c.target;
        // Row 1 is current before the drag, and afterwards CurrentPage is still 1 even where a
        // different page now sits at that row.
        EXPECT_EQ(form->Pages->CurrentPage, 1) << "the current index keeps its number";
    }
}

TEST_F(PageListWindow, ADragThatLeavesAndComesBackMovesThePageItStartedWith) {
    auto form = formWithPages(4);
    QWidget* viewport = form->Pages->ListView1->viewport();
    std::unique_ptr<QMimeData> data(
        form->Pages->ListView1->model()->mimeData({form->Pages->ListView1->model()->index(0, 0)}));
    auto enter = [&](int row) {
        QDragEnterEvent event(centreOf(*form, row), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &event);
        EXPECT_TRUE(event.isAccepted());
    };
    // The drag starts on A, leaves the list, and comes back in over D.
    form->Pages->ListView1->setCurrentRow(0);
    form->Pages->ListView1StartDrag();
    enter(0);
    // Leaving the list and entering again over D must not change the dragged page to D; the drop
    // on row 2 then puts A before C, giving BACD.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    enter(3);
    QDropEvent drop(centreOf(*form, 2), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(shownOrder(*form), QStringLiteral("BACD"));
}

// The drag handler refuses a source other than the list itself, so the following drop leaves the
// order as it was.
TEST_F(PageListWindow, DragFromAnotherWidgetIsRefused) {
    auto form = formWithPages(3);
    EXPECT_TRUE(form->Pages->ListView1->dragEnabled());
    EXPECT_TRUE(form->Pages->ListView1->viewport()->acceptDrops());
    QLineEdit other;
    form->Pages->ListView1StartDrag();
    EXPECT_FALSE(form->Pages->ListView1DragOver(&other, centreOf(*form, 0)));
    form->Pages->ListView1DragDrop(centreOf(*form, 2));
    EXPECT_EQ(shownOrder(*form), QStringLiteral("ABC"));
}

TEST_F(PageListWindow, DeletingTheOnlyPageMovesItsFileToTheTrash) {
    auto form = formWithPages(1);
    click(*form, 0);
    EXPECT_EQ(form->Pages->CurrentPage, 0);
    // Status field 0 shows the zero-based row, while field 1 reports the deleted page one-based,
    // "1 ページ目".
    EXPECT_EQ(form->StatusText(0), QStringLiteral("0"));
    form->Pages->EditMenuClick();
    EXPECT_TRUE(form->Pages->PageDeleteMenu->isEnabled());

    form->Pages->PageDeleteMenu->trigger();
    EXPECT_EQ(form->Pages->ListView1->count(), 0);
    EXPECT_TRUE(form->Pages->WorkingPages.isEmpty());
    EXPECT_EQ(form->Pages->CurrentPage, -1);
    EXPECT_FALSE(form->Pages->PageDeleteMenu->isEnabled());
    form->Pages->EditMenuClick();
    EXPECT_FALSE(form->Pages->PageDeleteMenu->isEnabled());
    EXPECT_FALSE(QFile::exists(workspace.scannerDir() + "/A.jpg"));
    EXPECT_EQ(trashedFiles(), QStringList{"A.jpg"});
    EXPECT_EQ(form->StatusText(1), QStringLiteral("1 ページ目をごみ箱に移しました。"));
}

TEST_F(PageListWindow, ADeletedPageTheTrashCannotTakeGoesBelowLog) {
    // A regular file where the data folder should be: no trash can be made.
    writeFile(temp.file(QStringLiteral("notrash")), "x");
    // XDG_DATA_HOME points at a regular file, so no trash folder can be made there; the deleted
    // page goes instead into a "Scanner*" folder under the log folder, and the status names row 2
    // as page 3.
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("notrash")).toLocal8Bit());
    auto form = formWithPages(3);
    click(*form, 2);
    QTest::keyClick(form->Pages->ListView1, Qt::Key_Delete);
    EXPECT_EQ(shownOrder(*form), QStringLiteral("AB"));
    const QStringList kept = QDir(workspace.logDir()).entryList({"Scanner*"}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    const QString folder = workspace.logDir() + QLatin1Char('/') + kept[0];
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"C.jpg"});
    EXPECT_FALSE(QFile::exists(workspace.scannerDir() + "/C.jpg"));
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("3 ページ目を ") + folder + QStringLiteral(" に移しました。"));
}

TEST_F(PageListWindow, AltClickDeletesThePageThatWasCurrent) {
    auto form = formWithPages(4);
    click(*form, 1);
    // The Alt-click lands on D, but B, the current page, is the one deleted, and afterwards no
    // page is current.
    click(*form, 3, Qt::AltModifier);
    EXPECT_EQ(shownOrder(*form), QStringLiteral("ACD"));
    EXPECT_EQ(form->Pages->CurrentPage, -1);

    // With no current page an Alt-click deletes nothing; clicking on empty space unpicks.
    click(*form, 0, Qt::AltModifier);
    EXPECT_EQ(shownOrder(*form), QStringLiteral("ACD"));
    click(*form, 2);
    // A click on empty space clears the current page and empties status field 0.
    QTest::mouseClick(form->Pages->ListView1->viewport(), Qt::LeftButton, {},
                      form->Pages->ListView1->viewport()->rect().bottomRight() - QPoint(3, 3));
    EXPECT_EQ(form->Pages->CurrentPage, -1);
    EXPECT_TRUE(form->StatusText(0).isEmpty());
}

// Bytes are counted in CP932, two per kana. Ten kana make 20 bytes and nine (18) are kept; "A"
// plus nine kana make 19 bytes, and the cut keeps A plus eight kana, 17 bytes, because a
// double-byte character is never split.
TEST_F(PageListWindow, CaptionsAreCutTo18Bytes) {
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("あいうえおかきくけこ"), QStringLiteral("あいうえおかきくけ")}, // 20 bytes
        {QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("ABCDEFGHIJKLMNOPQR")},
        {QStringLiteral("Aあいうえおかきくけ"), QStringLiteral("Aあいうえおかきく")}, // 19 bytes
        {QStringLiteral("経過記録"), QStringLiteral("経過記録")},
    };
    for (const auto& c : cases) {
        auto form = formWithPages(2);
        // editItem opens the view's inline editor, a QLineEdit child, which findChild picks up.
        form->Pages->ListView1->editItem(form->Pages->ListView1->item(1));
        auto* editor = form->Pages->ListView1->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Japanese text arrives committed by the input method, not as single keys.
        editor->selectAll();
        editor->insert(c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the edit from its event queue
        EXPECT_EQ(form->Pages->WorkingPages.at(1).Bookmark, c.kept) << c.typed.toStdString();
        EXPECT_EQ(form->Pages->ListView1->item(1)->text(), c.kept);
        EXPECT_EQ(form->Pages->WorkingPages.at(0).Bookmark, QStringLiteral("A"));
        EXPECT_LE(cp932Length(form->Pages->WorkingPages.at(1).Bookmark), 18);
    }
}

TEST_F(PageListWindow, LargerThumbnailsKeepEachPageItsOwn) {
    auto form = formWithPages(4);
    EXPECT_EQ(form->Pages->ListView1->iconSize(), QSize(64, 64));
    // ImSize 4 is expected to give 192-pixel thumbnails, up from the 64-pixel default;
    // RedisplayPageList rebuilds every thumbnail at that side.
    form->Reg.ImSize = 4;
    ASSERT_TRUE(form->Pages->RedisplayPageList());
    EXPECT_EQ(form->Pages->ThumbNailList.side(), 192);
    EXPECT_EQ(form->Pages->ListView1->iconSize(), QSize(192, 192));
    for (int i = 0; i < form->Pages->ThumbNailList.count(); ++i)
        EXPECT_EQ(form->Pages->ThumbNailList.at(i).size(), QSize(192, 192));
    EXPECT_EQ(shownOrder(*form), QStringLiteral("ABCD"));
    drag(*form, 0, 2);
    EXPECT_EQ(shownOrder(*form), QStringLiteral("BACD"));
    click(*form, 0);
    // After the drag the order is BACD, so row 0 is B, and deleting it leaves ACD.
    form->Pages->PageDeleteClick();
    EXPECT_EQ(shownOrder(*form), QStringLiteral("ACD"));
}

TEST_F(PageListWindow, RedrawMenuRebuildsOrSaysThereIsNothing) {
    auto form = formWithPages(0);
    form->Pages->displayMenuClick();
    EXPECT_TRUE(form->Pages->PageRedrawMenu->isEnabled());
    // With no pages the rebuild reports a display error instead of building an empty list.
    form->Pages->PageRedrawMenu->trigger();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("表示エラーです。"));

    form = formWithPages(2);
    form->Pages->PageRedrawMenu->trigger();
    EXPECT_TRUE(form->StatusText(1).isEmpty());
    EXPECT_EQ(shownOrder(*form), QStringLiteral("AB"));

    // A page whose file went bad keeps its place with a placeholder; the rebuild goes on, and
    // the format error is shown once.
    form = formWithPages(4);
    // B and C become non-JPEG bytes; the rebuild shows one format dialog for both, keeps four
    // items, and D keeps its own image and caption at row 3.
    writeFile(workspace.scannerDir() + "/B.jpg", "broken");
    writeFile(workspace.scannerDir() + "/C.jpg", "broken");
    dialogs.boxes.clear();
    form->Pages->PageRedrawMenu->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("ファイル形式エラー")});
    ASSERT_EQ(form->Pages->ListView1->count(), 4);
    EXPECT_TRUE(near(itemColour(form->Pages->ListView1, 3), pageColours[3]));
    EXPECT_EQ(form->Pages->ListView1->item(3)->text(), QStringLiteral("D"));
    click(*form, 3);
    EXPECT_EQ(form->Pages->CurrentPage, 3);
    EXPECT_EQ(form->Pages->WorkingPages.at(form->Pages->CurrentPage).Bookmark, QStringLiteral("D"));

    // On the second tab, redraw and delete are both disabled.
    form->PageControl->setCurrentIndex(1);
    form->Pages->displayMenuClick();
    EXPECT_FALSE(form->Pages->PageRedrawMenu->isEnabled());
    form->Pages->EditMenuClick();
    EXPECT_FALSE(form->Pages->PageDeleteMenu->isEnabled()) << "deleting only on the tab 一覧";
}

TEST_F(PageListWindow, StoredPagesAreWrittenOnceAndOnlyInsideTheScannerFolder) {
    auto form = formWithPages(0);
    const QByteArray jpeg = encodeJpeg(solidPage(Qt::blue), 80);
    PageSource imported;
    imported.Origin = PageOrigin::Import;
    // The stored page is written as IMG1.jpg in the scanner folder; a second call with the same
    // name adds no record.
    form->Pages->AddStoredPage(jpeg, QStringLiteral("note\r\n"), QStringLiteral("IMG1"),
                               QStringLiteral("初診"), imported);
    ASSERT_EQ(form->Pages->WorkingPages.count(), 1);
    EXPECT_EQ(form->Pages->WorkingPages.at(0).FileName, QStringLiteral("IMG1.jpg"));
    EXPECT_EQ(form->Pages->WorkingPages.at(0).Note, QStringLiteral("note\r\n"));
    EXPECT_EQ(readFile(workspace.scannerDir() + "/IMG1.jpg"), jpeg);
    form->Pages->AddStoredPage(jpeg, QString(), QStringLiteral("IMG1"), QString(), imported);
    EXPECT_EQ(form->Pages->WorkingPages.count(), 1) << "the same page read again adds nothing";

    // A name that climbs out of the scanner folder throws PageError and writes no file outside it.
    EXPECT_THROW(form->Pages->AddStoredPage(jpeg, QString(), QStringLiteral("../outside"),
                                            QString(), imported),
                 PageError);
    EXPECT_FALSE(QFile::exists(workspace.programDir + "/outside.jpg"));
    EXPECT_EQ(form->Pages->WorkingPages.count(), 1);

    EXPECT_THROW(form->Pages->AddStoredPage("not a jpeg", QString(), QStringLiteral("IMG2"),
                                            QString(), imported),
                 PageError);
    EXPECT_EQ(form->Pages->WorkingPages.count(), 1);
    EXPECT_FALSE(QFile::exists(workspace.scannerDir() + "/IMG2.jpg"))
        << "a page that could not be added leaves no file for the next 取込 to stop at";

    // A full path finds the page and selects row 0; an unknown name leaves CurrentPage as it was.
    form->Pages->SelectPageByName(workspace.scannerDir() + "/IMG1.jpg");
    EXPECT_EQ(form->Pages->CurrentPage, 0);
    EXPECT_TRUE(form->Pages->ListView1->item(0)->isSelected());
    form->Pages->SelectPageByName(QStringLiteral("nothing.jpg"));
    EXPECT_EQ(form->Pages->CurrentPage, 0);
}

TEST_F(PageListWindow, PasteTakesTextIntoTheFocusedFieldOnly) {
    auto form = formWithPages(1);
    // The window is activated so that setFocus on its fields takes effect, which the ASSERT on
    // hasFocus checks.
    form->activateWindow();
    QApplication::clipboard()->setImage(solidPage(Qt::red));
    form->Pages->EditMenuClick();
    // An image on the clipboard disables Paste; only text enables it, and the text goes into the
    // focused field.
    EXPECT_FALSE(form->Pages->PasteMenu->isEnabled()) << "pages are never pasted";

    QApplication::clipboard()->setText(QStringLiteral("1234"));
    form->Pages->EditMenuClick();
    EXPECT_TRUE(form->Pages->PasteMenu->isEnabled());
    form->IdEdit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->IdEdit->hasFocus());
    form->Pages->PasteMenu->trigger();
    EXPECT_EQ(form->IdEdit->text(), QStringLiteral("1234"));

    form->Pages->ListView1->setFocus();
    QCoreApplication::processEvents();
    // With the list focused, Paste neither adds a page nor changes IdEdit.
    form->Pages->PasteMenu->trigger();
    EXPECT_EQ(form->Pages->WorkingPages.count(), 1);
    EXPECT_EQ(form->IdEdit->text(), QStringLiteral("1234"));
}

} // namespace
