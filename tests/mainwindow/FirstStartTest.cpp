// The start of an installed workstation for a new user: no workspace anywhere, no
// TOVANE_PROGRAM_DIR, a home folder of its own.

#include "index/IndexFile.h"
#include "index/Sqlite.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/WorkstationStart.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "TOVANE_PROGRAM_DIR"};

// An empty home folder with no XDG folders set and no TOVANE_PROGRAM_DIR; the environment is
// put back afterwards.
class FirstStartTest : public ::testing::Test {
protected:
    FirstStartTest() {
        for (const char* name : kVariables)
            saved_.push_back(qgetenv(name));
        QDir().mkpath(home());
        qputenv("HOME", home().toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TOVANE_PROGRAM_DIR");
        oldCurrent_ = QDir::currentPath();
        QDir::setCurrent(temp.path());
    }
    ~FirstStartTest() override {
        QDir::setCurrent(oldCurrent_);
        for (size_t i = 0; i < std::size(kVariables); ++i)
            saved_[i].isNull() ? qunsetenv(kVariables[i]) : qputenv(kVariables[i], saved_[i]);
    }

    QString home() const { return temp.file(QStringLiteral("home")); }
    QString workspaceDir() const { return home() + QStringLiteral("/.local/share/TovaneFile"); }
    // Every file and folder below the home folder, hidden ones included.
    std::string homeEntries() const {
        QStringList entries;
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(home()).relativeFilePath(it.next());
        entries.sort();
        return entries.join(QLatin1Char(' ')).toStdString();
    }

    TempDir temp;
    ScriptedDialogs dialogs;

private:
    std::vector<QByteArray> saved_;
    QString oldCurrent_;
};

// The tables and indexes of an index file, as SQLite keeps their statements.
QStringList schemaOf(const QString& indexFile) {
    SqliteDatabase db(indexFile, SqliteDatabase::Mode::ReadWrite);
    SqliteStatement rows(db, "select type || ' ' || name || ': ' || sql as S from sqlite_master"
                             " order by name");
    QStringList schema;
    while (rows.step())
        schema << QString::fromUtf8(rows.text("S"));
    return schema;
}

TEST_F(FirstStartTest, YesMakesTheWorkspaceAndTheNextStartAsksNothing) {
    {
        const WorkstationStart start = startWorkstation(Workspace{programDir()});
        ASSERT_EQ(dialogs.boxes.size(), 1) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Confirmation);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("作業フォルダーがありません。\n") +
                                           workspaceDir() + QStringLiteral("\nに作成しますか？"));
        EXPECT_EQ(dialogs.last().buttons, Dialogs::Yes | Dialogs::No);
        EXPECT_EQ(dialogs.last().defaultButton, 0);
        ASSERT_TRUE(start.form);
        EXPECT_TRUE(start.form->isVisible());
        EXPECT_TRUE(start.form->Index.isOpen());
        EXPECT_EQ(start.form->StatusText(1),
                  QStringLiteral("スキャナーから読み込みしてください。"));
        EXPECT_EQ(start.form->Reg.Target, workspaceDir() + QStringLiteral("/Charts/"));

        // What the first start made, before closing writes the lists back; no building
        // folder is left.
        const QDir ws(workspaceDir());
        EXPECT_EQ(ws.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot,
                               QDir::Name | QDir::DirsFirst)
                      .join(QLatin1Char(' '))
                      .toStdString(),
                  "Charts Database Export Import Log Paper Scanner Comment.txt Shiori.txt");
        for (const char* list : {"Comment.txt", "Shiori.txt"})
            EXPECT_EQ(QFileInfo(ws.filePath(QString::fromLatin1(list))).size(), 0) << list;
        const QString demoIndex = temp.file(QStringLiteral("demo.sqb"));
        createIndexFile(demoIndex);
        EXPECT_EQ(schemaOf(ws.filePath(QStringLiteral("Database/WembaTovaneDb.sqb"))),
                  schemaOf(demoIndex));
        start.form->close();
    }

    dialogs.boxes.clear();
    const WorkstationStart again = startWorkstation(Workspace{programDir()});
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    ASSERT_TRUE(again.form);
    EXPECT_TRUE(again.form->isVisible());
    EXPECT_EQ(again.form->Reg.Target, workspaceDir() + QStringLiteral("/Charts/"));
}

TEST_F(FirstStartTest, NoEndsTheProgramWithNothingWritten) {
    dialogs.answers = {Dialogs::No};
    const WorkstationStart start = startWorkstation(Workspace{programDir()});
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_FALSE(start.form);
    EXPECT_EQ(start.exitCode, 0);
    EXPECT_EQ(homeEntries(), "");
}

// A workspace that was set up keeps the stop for its missing index: the program never makes
// an index where one was lost.
TEST_F(FirstStartTest, AWorkspaceWithoutItsIndexStillStops) {
    QDir().mkpath(workspaceDir() + QStringLiteral("/Scanner"));
    const WorkstationStart start = startWorkstation(Workspace{programDir()});
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(
                                   "Database を準備できませんでした。\nシステムを終了します。")});
    EXPECT_FALSE(start.form);
    EXPECT_EQ(start.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(workspaceDir() + QStringLiteral("/Database")));
}

// A workspace that cannot be made (here its parent folder is a file): the start stops at the
// missing index and leaves the home as it was, so the next start asks again.
TEST_F(FirstStartTest, AWorkspaceThatCannotBeMadeStopsAndLeavesTheHomeAlone) {
    QDir().mkpath(home() + QStringLiteral("/.local"));
    writeFile(home() + QStringLiteral("/.local/share"), "not a folder");
    const WorkstationStart start = startWorkstation(Workspace{programDir()});
    EXPECT_EQ(
        dialogs.texts(),
        (QStringList{QStringLiteral("作業フォルダーがありません。\n") + workspaceDir() +
                         QStringLiteral("\nに作成しますか？"),
                     QStringLiteral("Database を準備できませんでした。\nシステムを終了します。")}));
    EXPECT_FALSE(start.form);
    EXPECT_EQ(homeEntries(), ".local .local/share");
}

} // namespace
