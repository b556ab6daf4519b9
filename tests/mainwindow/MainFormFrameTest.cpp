// The main window's frame driven for real, offscreen: start-up stops, first showing, close
// request, closing, keys, help and the error log.

#include "MainFormFixture.h"
#include "core/Cp932.h"
#include "imaging/JpegCodec.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pageview/ToolCursors.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using FrameTest = MainFormFixture;

TEST_F(FrameTest, MissingIndexFileStopsStartUpAndWritesNothing) {
    // With the index gone, FormCreate fails before it makes any folder or writes settings: a
    // single error box with Yes alone, no settings file and no Import folder.
    QFile::remove(workspace.indexFile());
    TMainForm form(workspace);
    EXPECT_FALSE(form.FormCreate());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Database を準備できませんでした。\nシステムを終了します。"));
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes));
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QDir(workspace.importDir()).exists());
}

TEST_F(FrameTest, AFolderThatCannotBeMadeStopsStartUpWithItsName) {
    // A plain file stands where the Export folder goes, so creating that folder fails; Import
    // already exists afterwards, which shows the folders are made one by one and start-up stops at
    // the first that fails.
    writeFile(workspace.exportDir(), "a file where the folder should be");
    TMainForm form(workspace);
    EXPECT_FALSE(form.FormCreate());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Export フォルダーを準備できませんでした。\nシステムを終了します。"));
    EXPECT_TRUE(QDir(workspace.importDir()).exists());
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(FrameTest, StartUpCreatesMissingFoldersAndShowsTheFirstStatus) {
    auto form = startForm();
    // startForm alone must have made all four folders.
    for (const QString& dir :
         {workspace.importDir(), workspace.logDir(), workspace.exportDir(), workspace.paperDir()})
        EXPECT_TRUE(QDir(dir).exists()) << dir.toStdString();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("スキャナーから読み込みしてください。"));
    EXPECT_TRUE(form->IdEdit->text().isEmpty());
    EXPECT_EQ(form->IdEdit->height(), 25);
    EXPECT_FALSE(form->SaveButton->isEnabled());
    EXPECT_FALSE(form->Pages->TwainReadMenu->isEnabled());
    EXPECT_EQ(form->PageTools.DotSizeBox->currentText(), QStringLiteral("標準"));
    // Start-up opens exactly one log file named Log*.txt.
    EXPECT_EQ(QDir(workspace.logDir()).entryList({"Log*.txt"}, QDir::Files).size(), 1);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(FrameTest, CloseWithAnUnsavedChartAsksAndNoKeepsTheWindow) {
    auto form = startForm();
    // A page taken in and not saved; an enabled "保存" alone loses nothing.
    const QString page = workspace.scannerDir() + QStringLiteral("/scan.jpg");
    // A 40×60 white page, encoded at quality 90, makes a real JPEG for AddPage to take in.
    QImage white(40, 60, QImage::Format_RGB32);
    white.fill(Qt::white);
    writeFile(page, encodeJpeg(white, 90));
    form->Pages->AddPage(page, QString(), QString());
    // The queued No keeps the window open, and the settings are written only on a real close; the
    // second click, answered Yes, shows both.
    dialogs.answers.push_back(Dialogs::No);
    form->CloseButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("カルテが保存されていません。\n終了しますか？"));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(settingsFile()));

    dialogs.answers.push_back(Dialogs::Yes);
    form->CloseButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

TEST_F(FrameTest, NormalCloseWritesEverySettingInOrderAndBothLists) {
    // The shiori list is written beforehand in CP932 with CRLF line ends, and the close must write
    // it back byte for byte.
    writeFile(workspace.shioriFile(), toCp932(QStringLiteral("初診\r\n再診\r\n")));
    auto form = startForm();
    form->close();

    const QString settings = fromCp932(readFile(settingsFile()));
    const QStringList order = {
        "FileOpenDir",  "JpegType",      "TiffType",     "BitmapType", "PngType",   "Sequence",
        "ImSize",       "OrcaOnline",    "Target",       "L1Front",    "L4Back",    "HPCode",
        "HPName",       "KaCode",        "WriteInhibit", "WriteDate",  "Stretch",   "Quality",
        "PdfPageWidth", "PdfPageHeight", "ImportFilter", "KeyWordUse", "ShowImage", "DBRegist",
        "SendName1",    "SendName8",     "PrnUse1",      "Printer1",   "DirUse1",   "Folder1",
        "Folder8"};
    // indexOf gives -1 for a missing name, so starting last at -1 makes a missing name fail
    // EXPECT_GT as well as one out of order.
    qsizetype last = -1;
    for (const QString& name : order) {
        // The name is matched with its quotes and the following '=', so one name cannot match
        // inside another.
        const qsizetype at = settings.indexOf(QLatin1Char('"') + name + QStringLiteral("\"="));
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
    // The default Quality of 80 is written as dword 0x50 (5×16 = 80).
    EXPECT_TRUE(settings.contains(QStringLiteral("\"Quality\"=dword:00000050")));
    // The comment list starts empty and is written back as an empty file.
    EXPECT_EQ(readFile(workspace.commentFile()), QByteArray());
    EXPECT_EQ(fromCp932(readFile(workspace.shioriFile())), QStringLiteral("初診\r\n再診\r\n"));
}

TEST_F(FrameTest, SettingsWithoutDBRegistLoadAllDefaults) {
    // There is no DBRegist line, so the file is ignored as a whole: Quality 0x5a (90) is read as
    // the default 80 and Target does not take "/charts/".
    writeSettings("\"Target\"=\"/charts/\"\r\n\"Quality\"=dword:0000005a\r\n");
    auto form = startForm();
    EXPECT_EQ(form->Reg.Quality, 80);
    EXPECT_NE(form->Reg.Target, QStringLiteral("/charts/"));
}

TEST_F(FrameTest, F2OpensTheMainMenuAtTheWindowCornerWhateverHasTheFocus) {
    auto form = startForm();
    form->IdEdit->setFocus();
    QTest::keyRelease(form->IdEdit, Qt::Key_F2);
    ASSERT_TRUE(form->PopMainMenu->isVisible());
    // Opened by the key, the menu sits at the frame's top-left plus (8, 31); opened by a release
    // at x = 20 on the menu panel, it sits at x 20 + 9 and y 32.
    EXPECT_EQ(form->PopMainMenu->pos(), form->frameGeometry().topLeft() + QPoint(8, 31));
    form->PopMainMenu->hide();

    QTest::mouseRelease(form->MenuPanel, Qt::LeftButton, {}, QPoint(20, 2));
    ASSERT_TRUE(form->PopMainMenu->isVisible());
    EXPECT_EQ(form->PopMainMenu->pos(), form->frameGeometry().topLeft() + QPoint(20 + 9, 32));
    form->PopMainMenu->hide();
}

TEST_F(FrameTest, F2OnThePageListOpensTheMenuOnly) {
    auto form = startForm();
    writeFile(workspace.scannerDir() + "/a.jpg",
              encodeJpeg(QImage(40, 60, QImage::Format_RGB32), 90));
    form->Pages->AddPage(QStringLiteral("a.jpg"), QString(), QString());
    form->Pages->ListView1->setCurrentRow(0);
    form->Pages->ListView1->setFocus();
    // F2 is sent to the list with a row current; the check is that it opens the menu and starts no
    // caption editor in the viewport.
    QTest::keyClick(form->Pages->ListView1, Qt::Key_F2);
    EXPECT_TRUE(form->PopMainMenu->isVisible());
    EXPECT_EQ(form->Pages->ListView1->viewport()->findChild<QLineEdit*>(), nullptr)
        << "no caption is edited";
    form->PopMainMenu->hide();
}

TEST_F(FrameTest, HelpOpensTheHelpFileOrTheSupportPage) {
    auto form = startForm();
    // With no help file present, F1 opens only the support page and starts no shell program.
    QTest::keyRelease(form->IdEdit, Qt::Key_F1);
    EXPECT_EQ(dialogs.urlsOpened, QStringList{QString::fromLatin1(TMainForm::SupportUrl)});
    EXPECT_TRUE(dialogs.shellOpened.isEmpty());

    writeFile(workspace.helpFile(), "help");
    // The scripted shell result sets panel 1: result 2 shows the not-found text, and result 42
    // leaves the panel empty.
    dialogs.shellResult = 2;
    form->TopicsMenu->trigger();
    EXPECT_EQ(dialogs.shellOpened, QStringList{workspace.helpFile()});
    EXPECT_EQ(form->StatusText(1), QStringLiteral("The specified file was not found."));

    dialogs.shellResult = 42;
    form->TopicsMenu->trigger();
    EXPECT_TRUE(form->StatusText(1).isEmpty());

    // The help viewer ends with a failure after it was started: its text shows then.
    dialogs.shellLateFailure = 31;
    // The late failure does not show when the trigger returns; qWaitFor runs the event loop until
    // the text arrives, and it must match shellResultText(31).
    form->TopicsMenu->trigger();
    EXPECT_TRUE(form->StatusText(1).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->StatusText(1).isEmpty(); }));
    EXPECT_EQ(form->StatusText(1), shellResultText(31));

    // The "latest" item opens its URL, which is appended after the support page.
    form->LatestMenu->trigger();
    ASSERT_FALSE(dialogs.urlsOpened.isEmpty());
    EXPECT_EQ(dialogs.urlsOpened.last(), QString::fromLatin1(TMainForm::LatestUrl));
}

// Screen readers and desktop automation read what a person reads: a button by its caption,
// also after the caption changed, and the status panels' texts.
TEST_F(FrameTest, AccessibleNamesFollowCaptionsAndStatusTexts) {
    auto form = startForm();
    // Reads the Name that assistive tools see for a widget.
    const auto nameOf = [](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(form->SaveButton), QStringLiteral("保存"));
    // The accessible name is read from the caption each time, so it follows setText with no extra
    // step.
    form->SaveButton->setText(QStringLiteral("上書"));
    EXPECT_EQ(nameOf(form->SaveButton), QStringLiteral("上書"));
    EXPECT_EQ(nameOf(form->ClearButton), form->ClearButton->text());
    EXPECT_EQ(nameOf(form->PageTools.PenBtn), form->PageTools.PenBtn->text());
    // The line edits inside the editable boxes take the focus and carry the boxes' names.
    for (auto [box, name] : {std::pair{form->VolNoEdit, "連番"},
                             {form->PageTools.StrBox, "テキスト"},
                             {form->PageTools.ShioriBox, "しおり"}})
        EXPECT_EQ(nameOf(box->lineEdit()), QString::fromUtf8(name));

    // The panel's accessible name is its fixed label, and the message shown is its Description.
    form->SetStatus(1, QStringLiteral("患者番号を入力してください。"));
    QLabel* panel = form->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(panel, nullptr);
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(panel);
    EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("ステータス1"));
    EXPECT_EQ(status->text(QAccessible::Description),
              QStringLiteral("患者番号を入力してください。"));
}

TEST_F(FrameTest, ErrorLogLinesClearAndSave) {
    auto form = startForm();
    // AddError puts a "yyyy/MM/dd h:mm:ss: " stamp before the text; the pattern allows one or two
    // hour digits.
    form->AddError(QStringLiteral("** Scanner Read Error"));
    const QStringList lines = form->errorLog()->Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(R"(^\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}: \*\* Scanner Read Error$)"))
            .match(lines[0])
            .hasMatch())
        << lines[0].toStdString();

    const QString saved = temp.file(QStringLiteral("saved.txt"));
    // The queued file answer stands in for the save dialog's choice; the log is saved in CP932
    // with CRLF after each line.
    dialogs.fileAnswers.push_back({saved});
    form->errorLog()->SaveMenu->trigger();
    EXPECT_EQ(readFile(saved), toCp932(lines[0] + QStringLiteral("\r\n")));

    // After a clear, the shown log is run as a dialog with an empty memo, and saving it writes an
    // empty file.
    form->ErrorClearMenu->trigger();
    form->ErrorShowMenu->trigger();
    ASSERT_FALSE(dialogs.dialogsRun.isEmpty());
    EXPECT_EQ(dialogs.dialogsRun.last(), form->errorLog());
    EXPECT_TRUE(form->errorLog()->ErrorLogMemo->toPlainText().isEmpty());
    dialogs.fileAnswers.push_back({saved});
    form->errorLog()->SaveMenu->trigger();
    EXPECT_EQ(readFile(saved), QByteArray());
}

TEST_F(FrameTest, ToolCursorsAreRegisteredUnderTheirNumbers) {
    auto form = startForm();
    // The seven tool cursors are registered under numbers 100 to 106 in this order, and each one
    // has a pixmap.
    const QStringList names = {"PENCS",  "ERASECS", "LINECS", "CIRCLECS",
                               "RECTCS", "SPOITCS", "TITLECS"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(toolCursorName(100 + i), names[i]);
        EXPECT_FALSE(toolCursor(100 + i).pixmap().isNull()) << names[i].toStdString();
    }
}

TEST_F(FrameTest, AnIndexThatCannotBeConnectedClosesTheWindowByTheNormalPath) {
    // The file exists, so FormCreate succeeds; the connection fails only once the window is first
    // shown.
    writeFile(workspace.indexFile(), "this is not an SQLite database, it only has the name");
    TMainForm form(workspace);
    ASSERT_TRUE(form.FormCreate());
    form.show();
    // The short wait lets the queued close run.
    QTest::qWait(10); // the close is queued behind the first showing
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("データベースへの接続をキャンセルします。\nシステムを終了します。"));
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Yes));
    // The log holds exactly one line, and it carries the driver's own reason.
    ASSERT_EQ(form.errorLog()->Lines().size(), 1);
    // The reason follows: SQLite's own message.
    EXPECT_TRUE(form.errorLog()->Lines()[0].contains(
        QStringLiteral(": *** DataBase Connect Error : file is not a database")))
        << form.errorLog()->Lines()[0].toStdString();
    // The normal close wrote the settings and the lists back.
    EXPECT_TRUE(QFile::exists(settingsFile()));
    EXPECT_TRUE(QFile::exists(workspace.commentFile()));
    // The normal close also closed the index connection.
    EXPECT_FALSE(form.Index.isOpen());
}

TEST_F(FrameTest, UtilityItemsFollowTheIndexConnection) {
    auto form = startForm();
    // Emitting aboutToShow runs the handler that sets the items' state without opening the menu.
    emit form->UtilMenu->aboutToShow();
    EXPECT_TRUE(form->VacuumMenu->isEnabled());
    EXPECT_TRUE(form->ExistMenu->isEnabled());
    // With the connection closed, the same handler disables all four index items.
    form->Index.close();
    emit form->UtilMenu->aboutToShow();
    for (QAction* item : {form->VacuumMenu, form->MenteMenu, form->DBRegChkMenu, form->ExistMenu})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
}
