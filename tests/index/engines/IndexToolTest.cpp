// tovane-index, run as a program against real index files and the test server.
#include "IndexServer.h"

#include "core/Cp932.h"
#include "index/IndexFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

namespace {

struct ToolRun {
    // Stays -1 when the tool did not end normally.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool whose path the build passes in and waits up to two minutes; a crash gives exit
// code -1, and both streams are read as UTF-8.
ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(TOVANE_INDEX_TOOL), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Rows written straight into an index file: texts as raw bytes (nullptr: NULL).
struct RawRow {
    // Spliced into the statement as it stands, so quoted text can land in the number column.
    QByteArray patient; // as SQL: a number, or a quoted text
    int volume;
    const char* key1;
    const char* key6;
};

// The file must already exist, as createIndexFile makes it, since this mode does not create one;
// volume and keys are bound, so their bytes go in unchanged.
void writeRows(const QString& path, const std::vector<RawRow>& rows) {
    SqliteDatabase db(path, SqliteDatabase::Mode::ReadWrite);
    for (const RawRow& r : rows) {
        const std::string sql = "INSERT INTO PDF_PATH (TOVANENO, TOVANESUBNO, TOVANEDATE, "
                                "FILEPATH, INETPATH, FILENAME, KEY1, KEY6) VALUES (" +
                                r.patient.toStdString() +
                                ", ?, '2024/01/02 3:04:05', "
                                "'\\00\\10', '/c/x.pdf', 'HP.pdf', ?, ?)";
        SqliteStatement s(db, sql.c_str());
        s.bind(1, qint64(r.volume));
        // A null pointer binds SQL NULL; an empty string binds an empty text.
        r.key1 ? s.bind(2, QByteArray(r.key1)) : s.bindNull(2);
        r.key6 ? s.bind(3, QByteArray(r.key6)) : s.bindNull(3);
        s.run();
    }
}

class IndexTool : public ::testing::Test {
protected:
    QString file(const char* name) const { return dir.file(QString::fromLatin1(name)); }
    TempDir dir;
};

TEST_F(IndexTool, ARoundTripThroughTheServerGivesBackTheSameFile) {
    const QString first = file("first.sqb");
    const QString last = file("last.sqb");
    createIndexFile(first);
    writeRows(first, {
                         {"1001", 1, "\x8e\x52\x93\x63 \x91\xbe\x98\x59", "tab\there"}, // 山田 太郎
                         {"1001", 2, "", nullptr},                             // empty is not NULL
                         {"1002", 1, "O'Brien \\ \x81\x60", "line\nbreak\\N"}, // ～
                         {"7", 0, "\xb1\xb2\xb3", "\x5c\x5c"}, // half-width kana, backslashes
                     });
    // index_copy starts without tables; after the copy, info reports the four rows and schema 1
    // there.
    const QString server = IndexServer::instance().connection(QStringLiteral("index_copy"));
    ToolRun r = tool({QStringLiteral("copy"), first, server});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = tool({QStringLiteral("info"), server});
    // The whole output is compared, so its wording and line order matter.
    EXPECT_EQ(r.out, QStringLiteral("engine: PostgreSQL\nrows: 4\nschema: 1\n"));
    r = tool({QStringLiteral("copy"), server, last});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // verify compares indexes on either engine; exit code 0 means they agree.
    r = tool({QStringLiteral("verify"), first, last});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    r = tool({QStringLiteral("verify"), first, server});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    // One changed value: named by its patient, volume and column.
    {
        SqliteDatabase db(last, SqliteDatabase::Mode::ReadWrite);
        // Changes only patient 1002's KEY6, leaving the rest as copied.
        db.exec("UPDATE PDF_PATH SET KEY6 = 'line' WHERE TOVANENO = 1002");
    }
    r = tool({QStringLiteral("verify"), first, last});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("patient 1002 volume 1 KEY6")))
        << r.out.toStdString();
    // A missing side gives exit code 2, distinct from 1 for a difference.
    EXPECT_EQ(tool({QStringLiteral("verify"), first, file("missing.sqb")}).exitCode, 2);

    // A target that holds rows is replaced only when told, and the file stays in place.
    struct stat before {};
    ::stat(QFile::encodeName(last).constData(), &before);
    // last already holds rows, so without --replace the copy refuses with exit code 1 and names
    // the option.
    r = tool({QStringLiteral("copy"), first, last});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--replace"))) << r.err.toStdString();
    r = tool({QStringLiteral("copy"), first, last, QStringLiteral("--replace")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    struct stat after {};
    ::stat(QFile::encodeName(last).constData(), &after);
    // The same inode shows the file was rewritten where it stands, not swapped for a new file.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(tool({QStringLiteral("verify"), first, last}).exitCode, 0);
}

TEST_F(IndexTool, ACopyRefusesWhatCannotBeCarriedUnchangedAndListsEachRow) {
    const QString source = file("old.sqb");
    createIndexFile(source);
    writeRows(source, {
                          {"1", 1, "fine", nullptr},
                          {"2", 1, "\x8e\x52\x93", nullptr}, // 山 and half of 田
                          {"3", 1, "\x87\x90", nullptr},     // ≒ under its second code
                          {"4", 1, "a", nullptr},
                          {"4", 1, "b", nullptr},    // the pair once more
                          {"'x5'", 1, "c", nullptr}, // text in a number column
                      });
    // The extra column is added after the rows are written, so the refusal covers the table's
    // shape as well as its values.
    SqliteDatabase(source, SqliteDatabase::Mode::ReadWrite)
        .exec("ALTER TABLE PDF_PATH ADD COLUMN NOTE TEXT");
    const QString target = file("new.sqb");
    const ToolRun r = tool({QStringLiteral("copy"), source, target});
    // Every problem is listed in one run rather than stopping at the first.
    EXPECT_EQ(r.exitCode, 1);
    for (const char* row :
         {"patient 2 volume 1 KEY1", "patient 3 volume 1 KEY1", "patient 4 volume 1: a second row",
          "patient x5 volume 1 TOVANENO", "column NOTE"})
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(row))) << row << "\n" << r.err.toStdString();
    // The trailing space keeps this check from matching patients such as 10.
    EXPECT_FALSE(r.err.contains(QStringLiteral("patient 1 ")));
    // Nothing is created under the target's name when the copy is refused.
    EXPECT_FALSE(QFileInfo::exists(target)); // never half-copied
    // The folder holds only the source, hidden files included, so no temporary copy is left
    // either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
