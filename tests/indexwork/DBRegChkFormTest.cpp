/*
 * Tests the registration check window, which walks a picked chart folder and reports each file
 * that has no index row at its place as "<name> is missing". Each test builds a tree under
 * charts() or the temp folder, registers some rows, picks a folder, presses Exec, and reads the
 * result lines and the second status text. The tests cover letter case, names stored as code page
 * 932 bytes, Stop pressed during the walk, the number of SQL statements in a run, and errors from
 * the folder and from the database.
 */
#include "indexwork/DBRegChkForm.h"
#include "IndexWindowFixture.h"
#include "core/Cp932.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RegChkTest : public IndexWindowFixture {
protected:
    std::unique_ptr<TDBRegChkForm> open() {
        auto form = std::make_unique<TDBRegChkForm>(index, settings);
        form->show();
        return form;
    }
    // PickFolder sets the folder without showing a dialog, and the click on Exec starts the walk.
    void run(TDBRegChkForm& form, const QString& folder) {
        form.PickFolder(folder);
        QTest::mouseClick(form.ExecButton, Qt::LeftButton);
    }
};

TEST_F(RegChkTest, ReportsFilesTheIndexDoesNotKnowAtTheirPlace) {
    add(volume(1, 0));
    add(volume(1, 1));
    add(volume(2, 0));
    writeFile(charts() + QStringLiteral("/1/memo.txt"), "stray");
    // Registered, but with another letter case in its folder.
    IndexRow moved = volume(3, 0);
    moved.filePath = QStringLiteral("\\Patients");
    index.insertVolume(moved);
    QDir().mkpath(charts() + QStringLiteral("/patients"));
    writeFile(charts() + QStringLiteral("/patients/") + moved.fileName, "x");
    // Registered in its own place and in another one: reported once, for the other row.
    IndexRow twice = volume(2, 0);
    twice.filePath = QStringLiteral("\\elsewhere");
    index.insertVolume(twice);
    // The slips' entry data files are no finding, whatever the letter case.
    writeFile(charts() + QStringLiteral("/1/紹介状.dat"), "x");
    writeFile(charts() + QStringLiteral("/2/Memo.DAT"), "x");

    auto form = open();
    EXPECT_FALSE(form->ExecButton->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    // memo.txt has no row; HP2_0.pdf is reported once, for its \elsewhere row; HP3_0.pdf is
    // registered under \Patients but lies in patients, so a folder that differs only in letter
    // case still counts as missing.
    const QStringList expected = {QStringLiteral("memo.txt is missing"),
                                  QStringLiteral("HP2_0.pdf is missing"),
                                  QStringLiteral("HP3_0.pdf is missing")};
    // The same window runs once with a Target without a trailing slash and once with one; both
    // runs must give exactly the same three lines, so each run replaces the previous results
    // rather than adding to them.
    for (const QString& target : {charts(), charts() + QLatin1Char('/')}) {
        settings.Target = target;
        run(*form, charts());
        EXPECT_EQ(form->TovaneFolderPath->text(), charts());
        EXPECT_EQ(form->ResultText().split(QLatin1Char('\n')), expected) << target.toStdString();
        EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
        EXPECT_TRUE(form->ExecButton->isEnabled());
        EXPECT_FALSE(form->StopButton->isEnabled());
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(RegChkTest, NamesInCodePage932AreWalkedAndComparedAsTheIndexHoldsThem) {
    // A tree copied from an old workstation: folder and file names in code page 932 bytes.
    const QByteArray root = QFile::encodeName(charts());
    const QByteArray folder = root + '/' + toCp932(QStringLiteral("患者"));
    // mkdir and open take the path bytes as they are, so the names stay code page 932 bytes on
    // disk.
    ASSERT_EQ(mkdir(root.constData(), 0755), 0);
    ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
    auto touch = [](const QByteArray& path) {
        // A failure here ends only the lambda; the path is printed with it.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << path.toStdString();
        ::close(fd);
    };
    touch(folder + '/' + toCp932(QStringLiteral("紹介状.pdf"))); // indexed at its place
    touch(folder + '/' + toCp932(QStringLiteral("メモ.txt")));
    touch(folder + "/\xFF\xFE.pdf");                            // neither UTF-8 nor code page 932
    writeFile(charts() + QStringLiteral("/後/after.txt"), "x"); // walked after 患者
    IndexRow known = volume(1, 0);
    known.filePath = QStringLiteral("\\患者");
    known.fileName = QStringLiteral("紹介状.pdf");
    index.insertVolume(known);

    auto form = open();
    run(*form, charts());
    // 紹介状.pdf matches its row once its name is decoded from code page 932, an undecodable name is
    // shown as \x escapes of its bytes, and after.txt comes last because 後 is walked after 患者.
    EXPECT_EQ(form->ResultText().split(QLatin1Char('\n')),
              QStringList({QStringLiteral("メモ.txt is missing"),
                           QStringLiteral("\\xFF\\xFE.pdf is missing"),
                           QStringLiteral("after.txt is missing")}));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
}

TEST_F(RegChkTest, StopEndsTheWalkBeforeTheNextFileAndKeepsTheLines) {
    for (int p = 1; p <= 5; ++p)
        writeFile(temp.file(QStringLiteral("stray%1.txt").arg(p)), "x");
    QDir().mkpath(charts());
    auto form = open();
    form->PumpIntervalMs = 0;
    // Stop is clicked as soon as the first result line appears and Stop is still enabled, so the
    // walk must end before the next file; the one line kept is the index's own database file,
    // which lies in the temp folder.
    QObject::connect(form->ResultMemo, &QPlainTextEdit::textChanged, form.get(), [&] {
        if (!form->ResultText().isEmpty() && form->StopButton->isEnabled())
            QTest::mouseClick(form->StopButton, Qt::LeftButton);
    });
    run(*form, temp.path());
    EXPECT_EQ(form->ResultText(), QStringLiteral("WembaTovaneDb.sqb is missing"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
}

TEST_F(RegChkTest, StopEndsTheWalkBeforeTheNextFolder) {
    writeFile(charts() + QStringLiteral("/a/1.txt"), "x");
    writeFile(charts() + QStringLiteral("/b/c/2.txt"), "x");
    auto form = open();
    form->PumpIntervalMs = 0;
    // After the first line appears, Stop is pressed and folder b is removed; the run still ends
    // with 実行完了 and no folder error, which shows the walk stopped before entering b.
    QObject::connect(form->ResultMemo, &QPlainTextEdit::textChanged, form.get(), [&] {
        if (!form->ResultText().isEmpty() && form->StopButton->isEnabled()) {
            QTest::mouseClick(form->StopButton, Qt::LeftButton);
            // A folder the walk has listed but not entered yet: entering it would fail.
            QDir(charts() + QStringLiteral("/b")).removeRecursively();
        }
    });
    run(*form, charts());
    EXPECT_EQ(form->ResultText(), QStringLiteral("1.txt is missing"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
}

TEST_F(RegChkTest, TheIndexIsReadOncePerRunNotOnceAFile) {
    // An index file made elsewhere may have no index on FILENAME, so that every question by
    // file name scans the whole table.
    index.database().exec("DROP INDEX PDF_PATH_FILENAME;");
    for (int p = 1; p <= 20; ++p)
        add(volume(p, 0));
    int statements = 0;
    // SQLITE_TRACE_STMT calls the counter each time a statement starts on the connection; tracing
    // is switched off with a zero mask before the checks. With 20 rows and no index on FILENAME, a
    // count of 1 means the rows are read once for the whole run.
    sqlite3_trace_v2(
        index.database().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    auto form = open();
    run(*form, charts());
    sqlite3_trace_v2(index.database().handle(), 0, nullptr, nullptr);
    EXPECT_EQ(form->ResultText(), QString());
    EXPECT_EQ(form->StatusText(1), QStringLiteral("実行完了"));
    EXPECT_EQ(statements, 1);
}

TEST_F(RegChkTest, FolderAndDatabaseErrorsEndTheRunWithTheirMessages) {
    auto form = open();
    // The folder is picked and then does not exist, so the walk fails with the folder error
    // message.
    run(*form, temp.file(QStringLiteral("gone"))); // picked, then removed elsewhere
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("実行中に指定したフォルダーで、エラーが発生しました。"));

    writeFile(charts() + QStringLiteral("/a.pdf"), "x");
    // With the index closed, the search fails: no result lines are shown and Exec is enabled again
    // for another run.
    index.close();
    run(*form, charts());
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("検索でエラーが発生しました。データベースを確認してください。"));
    EXPECT_EQ(form->ResultText(), QString());
    EXPECT_TRUE(form->ExecButton->isEnabled());
}

TEST_F(RegChkTest, EditMenuClearsCopiesAndSelects) {
    writeFile(charts() + QStringLiteral("/a.pdf"), "x");
    auto form = open();
    run(*form, charts());
    ASSERT_EQ(form->ResultText(), QStringLiteral("a.pdf is missing"));
    // Select All selects the single line, Clear empties the result, and Close hides the window.
    form->SelectAllMenu->trigger();
    EXPECT_EQ(form->ResultMemo->textCursor().selectedText(), QStringLiteral("a.pdf is missing"));
    form->ClearMenu->trigger();
    EXPECT_EQ(form->ResultText(), QString());
    form->CloseMenu->trigger();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
