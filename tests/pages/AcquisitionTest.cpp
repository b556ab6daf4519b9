// "取込", "画像ファイル読込み" and the busy state on the real main window, offscreen.

#include "MainFormFixture.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for the folder read tests. Each test starts its own form through startForm and drives it
// with clicks, menu triggers and dialog answers queued in dialogs.
class Acquisition : public MainFormFixture {
protected:
    // Builds a path inside the workspace's Scanner folder, the folder that 取込 reads from.
    QString scanner(const QString& name) const { return workspace.scannerDir() + "/" + name; }

    // Collects each working page's FileName in list order. The tests compare this against the
    // expected read order.
    static QStringList fileNames(const TMainForm& form) {
        QStringList names;
        for (const APageList& page : form.Pages->WorkingPages)
            names << page.FileName;
        return names;
    }

    // Clicks 取込 with the mouse, so the read starts through the button's own click handling, as a
    // user would start it.
    static void read(TMainForm& form) { QTest::mouseClick(form.ScannerRead, Qt::LeftButton); }

    // Writes three pages whose names sort a, b, c when case is ignored. One has an uppercase
    // extension and one is a PNG, so both the order and the type filter show in the result. The
    // colours differ, so the first thumbnail tells which file came first.
    void writeThreeFiles() {
        writeJpegPage(scanner("b.jpg"), Qt::green);
        writeJpegPage(scanner("a.JPG"), Qt::red);
        writePngPage(scanner("c.png"), Qt::blue);
    }
};

// Each case uses a fresh form with its own Sequence and PngType, starting from tab 1. A read must
// switch to Pagekakunin, select page 0 and put the page count in status field 0.
TEST_F(Acquisition, ReadTakesTheEnabledTypesInNameOrderOrReversed) {
    const struct {
        int sequence;
        bool png;
        QStringList order;
    } cases[] = {
        {0, true, {"a.JPG", "b.jpg", "c.png"}},
        {1, true, {"c.png", "b.jpg", "a.JPG"}},
        {0, false, {"a.JPG", "b.jpg"}},
    };
    for (const auto& c : cases) {
        auto form = startForm();
        writeThreeFiles();
        form->Reg.Sequence = c.sequence;
        form->Reg.PngType = c.png;
        form->PageControl->setCurrentIndex(1);
        read(*form);
        EXPECT_EQ(fileNames(*form), c.order);
        EXPECT_EQ(form->Pages->ListView1->count(), c.order.size());
        EXPECT_EQ(form->PageControl->currentWidget(), form->Pagekakunin);
        EXPECT_EQ(form->Pages->CurrentPage, 0);
        EXPECT_TRUE(form->Pages->ListView1->item(0)->isSelected());
        EXPECT_EQ(form->StatusText(0), QString::number(c.order.size()));
        EXPECT_EQ(form->StatusText(1), QStringLiteral("患者番号を入力してください。"));
        EXPECT_TRUE(form->Pages->PageDeleteMenu->isEnabled());
        EXPECT_FALSE(form->SaveButton->isEnabled());
        EXPECT_FALSE(form->NumberConfirmed);
        EXPECT_TRUE(dialogs.boxes.isEmpty());
        // Forward order puts a.JPG first, so the first thumbnail is red. Reversed order puts c.png
        // first, so it is blue.
        const QColor first = c.order.first().startsWith('a') ? QColor(Qt::red) : QColor(Qt::blue);
        EXPECT_TRUE(near(itemColour(form->Pages->ListView1, 0), first));
        // The form is destroyed before its files are removed. The next case then writes the same
        // three files into an empty Scanner folder.
        form.reset();
        for (const QString& name : QDir(workspace.scannerDir()).entryList(QDir::Files))
            QFile::remove(scanner(name));
    }
}

// A second read of the same folder adds nothing, because every file's name is already in the list.
TEST_F(Acquisition, ReadingAgainAppendsOnlyNewFiles) {
    auto form = startForm();
    writeThreeFiles();
    read(*form);
    const QStringList first = fileNames(*form);
    read(*form);
    EXPECT_EQ(fileNames(*form), first);
    EXPECT_EQ(form->Pages->ListView1->count(), 3);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("患者番号を入力してください。"));

    // A new file lands at the end whatever its name. A page deleted with the Delete key (the
    // arrow key moved the highlight to it) goes to the trash and never comes back.
    writeJpegPage(scanner("0.jpg"), Qt::yellow);
    QTest::keyClick(form->Pages->ListView1, Qt::Key_Right);
    QTest::keyClick(form->Pages->ListView1, Qt::Key_Delete);
    EXPECT_EQ(fileNames(*form), QStringList({"a.JPG", "c.png"}));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("2 ページ目をごみ箱に移しました。"));
    // Because b.jpg is no longer in the Scanner folder, the next read cannot take it in again.
    EXPECT_EQ(trashedFiles(), QStringList{"b.jpg"});
    read(*form);
    // 0.jpg sorts before a.JPG by name, yet it is appended after the pages already held, since a
    // read only adds files not yet listed.
    EXPECT_EQ(fileNames(*form), QStringList({"a.JPG", "c.png", "0.jpg"}));
}

// b.jpg is no image. The read stops at it with one error box offering only Abort and logs a
// Scanner Read Error. a.jpg, read before the failure, stays; c.jpg, after it, is never taken in.
TEST_F(Acquisition, AnUnreadableFileStopsTheReadAndKeepsThePagesBefore) {
    auto form = startForm();
    writeJpegPage(scanner("a.jpg"), Qt::red);
    writeFile(scanner("b.jpg"), "this is no image");
    writeJpegPage(scanner("c.jpg"), Qt::blue);
    read(*form);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ファイル形式エラー"));
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Abort));
    ASSERT_FALSE(form->errorLog()->Lines().isEmpty());
    EXPECT_TRUE(form->errorLog()->Lines().last().endsWith(QStringLiteral("** Scanner Read Error")));
    EXPECT_EQ(fileNames(*form), QStringList({"a.jpg"}));
    EXPECT_EQ(form->Pages->ListView1->count(), 1);
    EXPECT_EQ(form->StatusText(1), QStringLiteral("患者番号を入力してください。"));
    EXPECT_TRUE(form->ScannerRead->isEnabled()) << "the busy state is over";
}

// Three ways a read cannot begin. Each gives its own status text and leaves an empty list with
// CurrentPage at -1.
TEST_F(Acquisition, AReadThatCannotStartSaysWhy) {
    const struct {
        const char* what;
        std::function<void(TMainForm&, const Workspace&)> arrange;
        QString status;
    } cases[] = {
        {"no Scanner folder",
         [](TMainForm&, const Workspace& ws) { QDir(ws.scannerDir()).removeRecursively(); },
         QStringLiteral("指定のフォルダーがありません。")},
        {"every type off",
         [](TMainForm& f, const Workspace&) {
             // With all four types off the filter has no patterns, so nothing can match.
             f.Reg.JpegType = f.Reg.TiffType = f.Reg.BitmapType = f.Reg.PngType = false;
         },
         QStringLiteral("ファイル形式が指定されていません。")},
        {"no matching file",
         [](TMainForm&, const Workspace& ws) { writeFile(ws.scannerDir() + "/x.txt", "x"); },
         QStringLiteral("読込みファイルが指定されていません。")},
    };
    for (const auto& c : cases) {
        auto form = startForm();
        c.arrange(*form, workspace);
        read(*form);
        EXPECT_EQ(form->StatusText(1), c.status) << c.what;
        EXPECT_EQ(form->Pages->ListView1->count(), 0);
        EXPECT_EQ(form->Pages->CurrentPage, -1);
        // Drops the form and recreates the Scanner folder, since the first case deletes it.
        form.reset();
        QDir().mkpath(workspace.scannerDir());
    }
}

// SetBusy nests: two SetBusy(true) calls need two SetBusy(false) calls before the controls return.
// They return to the states they had before the first call, not all enabled.
TEST_F(Acquisition, BusyStateDisablesTheControlsAndGivesTheirStatesBack) {
    auto form = startForm();
    // Mixed starting states, some enabled and some disabled, so a restore can be told apart from
    // simply enabling everything.
    form->SearchBtn->setEnabled(true);
    form->SaveButton->setEnabled(false);
    form->VacuumMenu->setEnabled(true);
    form->MenteMenu->setEnabled(false);
    const QList<QWidget*> widgets = {
        form->PageControl, form->SaveButton, form->ScannerRead, form->PidBtn, form->SubNoBtn,
        form->SearchBtn,   form->PrintBtn,   form->EraseBtn,    form->IdEdit, form->VolNoEdit,
        form->ClearButton, form->ImportBtn,  form->CloseButton};
    QList<bool> before;
    for (QWidget* w : widgets)
        before << w->isEnabled();

    form->SetBusy(true);
    form->SetBusy(true); // a long operation inside another
    for (QWidget* w : widgets)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Submenus are checked through their parent QMenu's menuAction, so whole menus must be
    // disabled, not just single items.
    for (QAction* a : {form->VacuumMenu, form->MenteMenu, form->UtilMenu->menuAction(),
                       qobject_cast<QMenu*>(form->Pages->ImageFileReadMenu->parent())->menuAction(),
                       qobject_cast<QMenu*>(form->Pages->PageDeleteMenu->parent())->menuAction(),
                       qobject_cast<QMenu*>(form->Pages->PageRedrawMenu->parent())->menuAction(),
                       qobject_cast<QMenu*>(form->ReadSetMenu->parent())->menuAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    form->SetBusy(false);
    EXPECT_FALSE(form->ScannerRead->isEnabled()) << "the outer operation still runs";
    form->SetBusy(false);
    for (int i = 0; i < widgets.size(); ++i)
        EXPECT_EQ(widgets[i]->isEnabled(), before[i]) << widgets[i]->objectName().toStdString();
    EXPECT_TRUE(form->VacuumMenu->isEnabled());
    // MenteMenu was disabled before the busy state, yet it comes back enabled because it takes its
    // state from VacuumMenu.
    EXPECT_TRUE(form->MenteMenu->isEnabled()) << "メンテナンス follows Vacuum";
}

// Three picked files are copied into the Scanner folder, and then the folder is read.
TEST_F(Acquisition, ImageFilesAreCopiedInReplacingAndThenRead) {
    auto form = startForm();
    const QString in = temp.file("incoming");
    writeJpegPage(in + "/page1.jpg", Qt::red);
    writeJpegPage(in + "/page2.tif.jpg", Qt::green);
    writePngPage(in + "/page3.png", Qt::blue);
    // The source page1.jpg is made read-only, and an older page1.jpg already sits in the Scanner
    // folder. The test checks that the copy replaces the old file whole and is left writable.
    QFile::setPermissions(in + "/page1.jpg", QFileDevice::ReadOwner);
    writeFile(scanner("page1.jpg"), "an older page1");
    // With PNG off, page3.png is still copied but not read. page2.tif.jpg is read as a JPEG, going
    // by its last extension.
    form->Reg.PngType = false;

    dialogs.fileAnswers.push_back({in + "/page1.jpg", in + "/page2.tif.jpg", in + "/page3.png"});
    form->Pages->ImageFileReadMenu->trigger();
    // The folder of the picked files is remembered in FileOpenDir for the next open dialog.
    EXPECT_EQ(form->Reg.FileOpenDir, in);
    EXPECT_EQ(readFile(scanner("page1.jpg")), readFile(in + "/page1.jpg"));
    EXPECT_TRUE(QFileInfo(scanner("page1.jpg")).isWritable());
    EXPECT_TRUE(QFile::exists(scanner("page3.png"))) << "copied, though PNG is off";
    EXPECT_EQ(fileNames(*form), QStringList({"page1.jpg", "page2.tif.jpg"}));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("患者番号を入力してください。"));

    // An empty answer is taken as cancelling the open dialog.
    dialogs.fileAnswers.push_back({});
    form->Pages->ImageFileReadMenu->trigger();
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("読み込みファイルの指定はキャンセルされました。"));
}

// gone.jpg does not exist, so copying stops there. The folder is still read, and the failure text
// replaces the usual patient-number prompt in the status.
TEST_F(Acquisition, AFailedCopyStopsCopyingAndIsStillShownAfterTheRead) {
    auto form = startForm();
    const QString in = temp.file("incoming");
    writeJpegPage(in + "/a.jpg", Qt::red);
    writeJpegPage(in + "/c.jpg", Qt::blue);
    dialogs.fileAnswers.push_back({in + "/a.jpg", in + "/gone.jpg", in + "/c.jpg"});
    form->Pages->ImageFileReadMenu->trigger();
    EXPECT_TRUE(QFile::exists(scanner("a.jpg")));
    EXPECT_FALSE(QFile::exists(scanner("c.jpg"))) << "the files after the failure are not copied";
    EXPECT_EQ(fileNames(*form), QStringList({"a.jpg"})) << "the folder is read anyway";
    EXPECT_EQ(form->StatusText(1), QStringLiteral("画像ファイルの読込みに失敗しました。"));
}

} // namespace
