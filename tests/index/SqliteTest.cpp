/*
 * Exercises the SQLite wrapper on a database file made fresh for each test in a temporary folder:
 * opening modes, binding raw bytes, reading columns by name, error reporting, transactions and
 * waiting on a lock held by a second connection. SetUp opens the file with create and makes table
 * T, which every test and the count helper then use.
 */
#include "index/Sqlite.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Assigning over the member opens the file; ReadWriteCreate makes it when missing, which
        // every later statement in the fixture relies on.
        db = SqliteDatabase(path(), SqliteDatabase::Mode::ReadWriteCreate);
        db.exec("CREATE TABLE T (Name TEXT, N INTEGER);");
    }
    QString path() const { return dir.file(QStringLiteral("t.sqb")); }
    qint64 count() {
        // An aggregate query yields exactly one row, so a single step is enough before reading C.
        SqliteStatement s(db, "SELECT count(*) AS C FROM T;");
        s.step();
        return s.integer("C");
    }

    TempDir dir;
    SqliteDatabase db;
};

TEST_F(SqliteTest, OpeningWithoutCreateNeverMakesTheFile) {
    const QString missing = dir.file(QStringLiteral("missing.sqb"));
    try {
        SqliteDatabase other(missing, SqliteDatabase::Mode::ReadWrite);
        FAIL() << "opened a missing file";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The failed open must not leave an empty file behind either.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SqliteTest, TextTravelsAsRawBytesAndColumnsAreFoundByName) {
    // The explicit length keeps the bytes after the inner NUL, where the single-pointer
    // constructor would stop.
    const QByteArray cp932("\x83\x5C\x83\x74\x83\x67 'x\" \x00z", 14); // not UTF-8, inner NUL
    SqliteStatement insert(db, "INSERT INTO T VALUES (?, ?);");
    insert.bind(1, cp932);
    insert.bind(2, qint64(99999999));
    insert.run();
    // reset lets the same prepared statement run again; the NULL binds then replace the earlier
    // values.
    insert.reset();
    insert.bindNull(1);
    insert.bindNull(2);
    insert.run();

    SqliteStatement s(db, "SELECT * FROM T ORDER BY rowid;");
    ASSERT_TRUE(s.step());
    // The column Name is looked up as "name", "NAME" and "Name", so names match regardless of
    // case.
    EXPECT_EQ(s.text("name"), cp932);
    EXPECT_EQ(s.integer("N"), 99999999);
    EXPECT_FALSE(s.isNull("NAME"));
    ASSERT_TRUE(s.step());
    EXPECT_TRUE(s.isNull("Name"));
    // A NULL column reads as an empty byte array and as 0, so isNull is the only way to tell NULL
    // from empty.
    EXPECT_EQ(s.text("Name"), QByteArray());
    EXPECT_EQ(s.integer("N"), 0);
    EXPECT_FALSE(s.step());
    // Even after the last row, an unknown name is reported by hasColumn and makes text throw.
    EXPECT_FALSE(s.hasColumn("KEY1"));
    EXPECT_THROW(s.text("KEY1"), SqliteError);
}

TEST_F(SqliteTest, ErrorsCarrySqlitesMessage) {
    try {
        SqliteStatement s(db, "SELECT * FROM NOWHERE;");
        FAIL();
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no such table: NOWHERE"));
    }
    try {
        // The doubled quote leaves the quoted identifier unterminated, a syntax error that SQLite
        // reports as SQLITE_ERROR.
        db.exec("INSERT INTO T VALUES (\"a\"\");");
        FAIL();
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.code(), SQLITE_ERROR);
    }
    db.close();
    // Once closed, the connection refuses further statements by throwing.
    EXPECT_THROW(db.exec("SELECT 1;"), SqliteError);
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
    {
        SqliteTransaction t(db);
        db.exec("INSERT INTO T VALUES ('kept', 1);");
        t.commit();
    }
    {
        SqliteTransaction t(db);
        db.exec("INSERT INTO T VALUES ('dropped', 2);");
    } // destructor rolls back
    {
        SqliteTransaction t(db);
        db.exec("INSERT INTO T VALUES ('dropped', 3);");
        t.rollback();
    }
    // Only the committed row survives: both the destructor and rollback undo their inserts.
    EXPECT_EQ(count(), 1);
    // The connection is back in auto-commit: a new transaction can begin.
    SqliteTransaction again(db);
    again.commit();
}

TEST_F(SqliteTest, ALockedFileIsWaitedFor) {
    SqliteDatabase other(path(), SqliteDatabase::Mode::ReadWrite);
    // The second connection holds an exclusive lock until the thread rolls it back some 300 ms
    // later.
    other.exec("BEGIN EXCLUSIVE;");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("ROLLBACK;");
    });
    {
        // With its second argument true, this transaction starts while the lock is still held; the
        // test passes only if it waits instead of failing.
        SqliteTransaction t(db, true);
        db.exec("INSERT INTO T VALUES ('x', 1);");
        t.commit();
    }
    // Joining before counting makes sure the other connection has released its lock.
    release.join();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(), 1);
}

} // namespace
