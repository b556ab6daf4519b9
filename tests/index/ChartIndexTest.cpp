/*
 * Exercises ChartIndex against a real index file that IndexFixture creates and opens for each
 * test. Each test fills the PDF_PATH table through insertVolume or plain SQL, then checks the
 * reads, updates and deletes. Several checks read stored bytes back with raw() over a separate
 * connection, so the code page 932 encoding and byte limits are checked as SQLite holds them, not
 * as ChartIndex returns them. Further tests cover waiting on another connection's lock, vacuum,
 * the closed state, refusing files that are no index, and files with untyped, reordered or extra
 * columns.
 */
#include "IndexFixture.h"
#include "core/Cp932.h"

#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#include <thread>

namespace {

// Takes the vector by value and returns it sorted. It is used where only the set of numbers
// matters and not the order a query returns them in.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

using ChartIndexTest = IndexFixture;

// Patient 5 gets volumes 2, 10 and 1 in that order. As text they would sort 1, 10, 2, so the
// expected 1, 2, 10 shows they sort as integers. Patient 50 checks that a query for 5 does not
// pick up a neighbouring number, and patient 0 checks that zero is a usable patient number.
TEST_F(ChartIndexTest, PatientVolumesComeInNumericVolumeOrder) {
    for (int v : {2, 10, 1})
        index.insertVolume(volume(5, v));
    index.insertVolume(volume(50, 3));
    index.insertVolume(volume(0, 7));

    EXPECT_EQ(volumesOf(index.patientVolumes(5)), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(volumesOf(index.patientVolumes(0)), (std::vector<int>{7}));
    // A patient with no rows gives an empty vector, not an exception.
    EXPECT_TRUE(index.patientVolumes(6).empty());
    // patientRows is compared after sorting, so only which volumes it returns is checked here.
    EXPECT_EQ(sorted(volumesOf(index.patientRows(5))), (std::vector<int>{1, 2, 10}));

    const std::vector<IndexRow> rows = index.volumeRows(5, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], volume(5, 10));
    // Volume 3 exists only under patient 50, so a pair lookup must match both numbers.
    EXPECT_TRUE(index.volumeRows(5, 3).empty());
}

// The names hold quotes and SQL text. Each must be stored, returned and searched unchanged, which
// shows the values reach SQLite as data and not as statement text.
TEST_F(ChartIndexTest, NamesWithQuotesAndSqlAreStoredAndFoundUnchanged) {
    const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("山田\"太郎\""),
                             QStringLiteral("''"), QStringLiteral("a'); DROP TABLE PDF_PATH; --"),
                             QStringLiteral("\" OR \"\"=\"")};
    int patient = 1;
    for (const QString& name : names)
        index.insertVolume(volume(patient++, 0, name));

    // Restarting at 1 keeps the second loop in step with the patient numbers the first loop handed
    // out.
    patient = 1;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<IndexRow> stored = index.patientVolumes(patient);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].keys[0], name);
        IndexKeys keys;
        keys[0] = name;
        const std::vector<IndexRow> found = index.searchKeys(keys);
        // searchKeys matches by containment, so other rows may come back too. The test therefore
        // asks only that this patient is among the hits and that every hit contains the name.
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](const IndexRow& r) { return r.patientNo == patient; }));
        for (const IndexRow& r : found)
            EXPECT_TRUE(r.keys[0].contains(name));
        ++patient;
    }
    // One row per name over the whole number range: the DROP TABLE text neither removed the table
    // nor added rows.
    EXPECT_EQ(index.patientRange(0, 99999999).size(), std::size(names));
}

// One column to fill, the text put in it, and the byte count SQLite must then hold for it.
struct LimitCase {
    IndexColumn column;
    QString text;
    int storedBytes;
};

// Text over a column's byte limit is cut so that no half of a double-byte character is stored.
// Key1 with 30 two-byte characters is 60 bytes and keeps 24 characters (48 bytes). Key2 with 47
// ASCII bytes plus a two-byte kana would end at byte 49, so the kana goes and 47 stay. FileName
// with 40 two-byte characters against an odd limit of 63 keeps 31 characters, 62 bytes. InetPath
// keeps 127 characters, 254 bytes. TovaneDate keeps all 300.
TEST_F(ChartIndexTest, TextsAreCutToTheirByteLimitsBetweenCharacters) {
    const std::vector<LimitCase> cases = {
        {IndexColumn::Key1, QString(30, QChar(u'山')), 48},       // 60 bytes: first 24 characters
        {IndexColumn::Key2, QString(47, 'a') + QChar(u'ア'), 47}, // straddling character dropped
        {IndexColumn::Key8, QString(48, '9'), 48},
        {IndexColumn::FileName, QString(40, QChar(u'カ')), 62}, // odd limit 63
        {IndexColumn::FilePath, QString(300, '\\'), 255},
        {IndexColumn::InetPath, QString(130, QChar(u'路')), 254},
        {IndexColumn::TovaneDate, QString(300, '1'), 300}, // no limit
    };
    int patient = 1;
    for (const LimitCase& c : cases) {
        IndexRow row = volume(patient, 0);
        switch (c.column) {
        case IndexColumn::FileName:
            row.fileName = c.text;
            break;
        case IndexColumn::FilePath:
            row.filePath = c.text;
            break;
        case IndexColumn::InetPath:
            row.inetPath = c.text;
            break;
        case IndexColumn::TovaneDate:
            row.tovaneDate = c.text;
            break;
        default:
            // The key slot is the column's offset from Key1 in IndexColumn.
            row.keys[size_t(int(c.column) - int(IndexColumn::Key1))] = c.text;
        }
        index.insertVolume(row);
        // Casting to BLOB makes SQLite's length() count bytes; on text it would count characters
        // and miss the cut.
        const std::string sql =
            std::string("SELECT length(CAST(") + columnName(c.column) +
            " AS BLOB)) AS V FROM PDF_PATH WHERE TOVANENO = " + std::to_string(patient) + ";";
        EXPECT_EQ(raw(sql.c_str()).toInt(), c.storedBytes) << columnName(c.column);
        ++patient;
    }
    // Reading the first case back through ChartIndex gives exactly 24 whole characters, so the cut
    // fell between characters.
    const IndexRow first = index.patientVolumes(1).at(0);
    EXPECT_EQ(first.keys[0], QString(24, QChar(u'山')));

    // The update cuts the same way.
    IndexRow row = volume(1, 0);
    // 25 two-byte characters come back as 24 after an update, the same cut as on insert.
    row.keys[5] = QString(25, QChar(u'住'));
    ASSERT_EQ(index.updateVolume(row), 1);
    EXPECT_EQ(index.patientVolumes(1).at(0).keys[5], QString(24, QChar(u'住')));
}

// The name must be stored as the bytes toCp932 produces. Patient and volume numbers must be stored
// as SQLite integers, not text. The row must come back equal to what went in.
TEST_F(ChartIndexTest, StoresCodePage932BytesAndIntegers) {
    IndexRow row = volume(12345678, 9999, QStringLiteral("山田－太郎"));
    row.keys[2] = QStringLiteral("男性");
    index.insertVolume(row);

    EXPECT_EQ(raw("SELECT hex(KEY1) AS V FROM PDF_PATH;"),
              toCp932(QStringLiteral("山田－太郎")).toHex().toUpper());
    // The literal pins the stored bytes without relying on toCp932, so the two checks together
    // also catch a change in toCp932 itself.
    EXPECT_EQ(raw("SELECT hex(KEY1) AS V FROM PDF_PATH;"), QByteArray("8E529363817C91BE9859"));
    EXPECT_EQ(raw("SELECT hex(KEY3) AS V FROM PDF_PATH;"), QByteArray("926A90AB"));
    EXPECT_EQ(raw("SELECT typeof(TOVANENO) || ' ' || typeof(TOVANESUBNO) AS V FROM PDF_PATH;"),
              QByteArray("integer integer"));
    EXPECT_EQ(index.patientVolumes(12345678).at(0), row);
}

// The changed row sets new file columns as well, but the expected row keeps volume(7, 1)'s file
// path, name and internet path. So an update writes only the date and keys. The returned count is
// 1 for a matched pair and 0 for a pair that is absent.
TEST_F(ChartIndexTest, UpdateChangesDateAndKeysOnlyAndAMissingPairNothing) {
    index.insertVolume(volume(7, 1, QStringLiteral("旧")));
    index.insertVolume(volume(7, 2, QStringLiteral("別")));

    IndexRow changed = volume(7, 1, QStringLiteral("新"));
    changed.tovaneDate = QStringLiteral("2024/01/02 10:11:12");
    changed.keys[7] = QStringLiteral("090-1234-5678");
    changed.filePath = QStringLiteral("\\elsewhere");
    changed.fileName = QStringLiteral("other.pdf");
    changed.inetPath = QStringLiteral("/elsewhere/other.pdf");
    EXPECT_EQ(index.updateVolume(changed), 1);

    IndexRow expected = volume(7, 1, QStringLiteral("新"));
    expected.tovaneDate = changed.tovaneDate;
    expected.keys[7] = changed.keys[7];
    EXPECT_EQ(index.volumeRows(7, 1).at(0), expected);
    // The sibling volume 2 of the same patient is untouched.
    EXPECT_EQ(index.volumeRows(7, 2).at(0), volume(7, 2, QStringLiteral("別")));

    // The snapshot shows that updates of absent pairs (7, 3) and (8, 1) leave every row as it was.
    const std::vector<IndexRow> before = index.allRows();
    EXPECT_EQ(index.updateVolume(volume(7, 3, QStringLiteral("無"))), 0);
    EXPECT_EQ(index.updateVolume(volume(8, 1, QStringLiteral("無"))), 0);
    EXPECT_EQ(index.allRows(), before);
}

// Deleting (3, 1) must leave (3, 0) and (30, 1), so the delete matches both numbers exactly.
// Deleting an absent pair raises nothing.
TEST_F(ChartIndexTest, DeleteRemovesOnlyThatVolume) {
    for (int v : {0, 1})
        index.insertVolume(volume(3, v));
    index.insertVolume(volume(30, 1));
    index.deleteVolume(3, 1);
    index.deleteVolume(4, 0); // nothing there: no error
    EXPECT_EQ(volumesOf(index.patientVolumes(3)), (std::vector<int>{0}));
    EXPECT_EQ(volumesOf(index.patientVolumes(30)), (std::vector<int>{1}));
}

struct SearchCase {
    const char* what;
    // Key numbers are 1-based here, so the loop below stores keyword n in keys[n - 1].
    std::vector<std::pair<int, QString>> keys; // key number 1..8, keyword
    // Expected patient numbers in ascending order, to compare against the sorted result.
    std::vector<int> patients;
};

// Filled keys are joined with AND, and each is matched as contained text. For example, "女性" with
// mobile "090" finds only patient 2, because patient 3 has no mobile. "山田" with postcode "123"
// finds only patient 1, because patient 2 has no postcode. "tokyo" finds "Tokyo", because
// single-byte letters fold case. "1_3" finds "123-4567" for patients 1 and 3, because "_" stands
// for one character.
TEST_F(ChartIndexTest, KeywordSearchJoinsFilledFieldsWithAnd) {
    auto add = [&](int patient, IndexKeys keys) {
        IndexRow row = volume(patient, 0);
        row.keys = std::move(keys);
        index.insertVolume(row);
    };
    add(1, {"山田太郎", "ヤマダタロウ", "男性", "", "123-4567", "", "", "090-1111"});
    add(2, {"山田花子", "ヤマダハナコ", "女性", "", "", "", "", "090-2222"});
    add(3, {"田中", "タナカ", "女性", "", "123-4567", "", "", ""});
    add(4, {"", "ヂロウ", "", "", "", "Tokyo", "", ""});

    const std::vector<SearchCase> cases = {
        {"sex and mobile", {{3, "女性"}, {8, "090"}}, {2}},
        {"postcode and name", {{1, "山田"}, {5, "123"}}, {1}},
        {"one field matches anywhere", {{1, "山田"}}, {1, 2}},
        {"reading", {{2, "ダ"}}, {1, 2}},
        {"trail bytes do not fold", {{2, "ア"}}, {}},
        {"single-byte letters fold", {{6, "tokyo"}}, {4}},
        {"wildcard", {{5, "1_3"}}, {1, 3}},
        {"no match", {{1, "佐藤"}}, {}},
    };
    for (const SearchCase& c : cases) {
        IndexKeys keys;
        for (const auto& [n, word] : c.keys)
            keys[size_t(n - 1)] = word;
        EXPECT_EQ(sorted(patientsOf(index.searchKeys(keys))), c.patients) << c.what;
    }
    // A search with every key empty throws invalid_argument rather than returning the whole table.
    EXPECT_THROW(index.searchKeys(IndexKeys{}), std::invalid_argument);
}

// Numbers are inserted out of text order. As text "2" sorts after "10", so a range from 2 to 10
// would be empty. As numbers it holds 2 and 10 but not 11 or 100. A range whose low end is above
// its high end returns nothing.
TEST_F(ChartIndexTest, NumbersCompareAsNumbers) {
    for (int p : {1, 10, 2, 100, 0, 11})
        index.insertVolume(volume(p, 0));
    index.insertVolume(volume(1, 1));

    // Both volumes of patient 1 fall in the range 1..1.
    EXPECT_EQ(sorted(volumesOf(index.patientRange(1, 1))), (std::vector<int>{0, 1}));
    EXPECT_EQ(patientsOf(index.patientRange(1, 1)), (std::vector<int>{1, 1}));
    EXPECT_EQ(sorted(patientsOf(index.patientRange(2, 10))), (std::vector<int>{2, 10}));
    EXPECT_EQ(patientsOf(index.patientRange(5, 3)), std::vector<int>{});
    // patientRows(10) must not include 1 or 100.
    EXPECT_EQ(patientsOf(index.patientRows(10)), (std::vector<int>{10}));
}

// File names compare by exact equality. A different letter case, a prefix or a "%" does not match.
// A stored name holding a quote and "?" is found as written.
TEST_F(ChartIndexTest, FileNameIsComparedExactly) {
    index.insertVolume(volume(1, 0));
    IndexRow odd = volume(2, 0);
    odd.fileName = QStringLiteral("HP'?.pdf");
    index.insertVolume(odd);

    EXPECT_EQ(index.rowsWithFileName(QStringLiteral("HP1_0.pdf")).size(), 1u);
    EXPECT_TRUE(index.rowsWithFileName(QStringLiteral("hp1_0.pdf")).empty());
    EXPECT_TRUE(index.rowsWithFileName(QStringLiteral("HP1_0.pd")).empty());
    EXPECT_TRUE(index.rowsWithFileName(QStringLiteral("HP%")).empty());
    EXPECT_EQ(index.rowsWithFileName(QStringLiteral("HP'?.pdf")).size(), 1u);
    // A name code page 932 cannot hold is not the stored "?" name.
    EXPECT_TRUE(index.rowsWithFileName(QString::fromUtf8("HP'\xF0\x9F\x98\x80.pdf")).empty());
}

TEST_F(ChartIndexTest, AnotherProcesssShortWriteIsWaitedFor) {
    // Several workstations may share one file: a write of another connection holds the lock
    // for a moment, and the statements of this one wait for it instead of failing.
    index.insertVolume(volume(1, 0));
    // The second connection opens the same file and takes an exclusive lock. The thread releases
    // it after 300 ms, and insertVolume must wait that long instead of throwing.
    SqliteDatabase other(path(), SqliteDatabase::Mode::ReadWrite);
    other.exec("BEGIN EXCLUSIVE;");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("ROLLBACK;");
    });
    EXPECT_NO_THROW(index.insertVolume(volume(2, 0)));
    // Joining before the check also keeps other alive for as long as the thread uses it by
    // reference.
    release.join();
    EXPECT_EQ(patientsOf(index.patientRange(0, 99)), (std::vector<int>{1, 2}));
}

TEST_F(ChartIndexTest, VacuumKeepsTheRows) {
    // Fifty rows with long names, then 49 deletes, leave free pages that vacuum must give back
    // while keeping the last row.
    for (int p = 0; p < 50; ++p)
        index.insertVolume(volume(p, 0, QString(20, QChar(u'空'))));
    for (int p = 0; p < 49; ++p)
        index.deleteVolume(p, 0);
    const qint64 before = QFileInfo(path()).size();
    index.vacuum();
    EXPECT_LT(QFileInfo(path()).size(), before);
    EXPECT_EQ(patientsOf(index.allRows()), (std::vector<int>{49}));
}

TEST_F(ChartIndexTest, ClosedIndexRefusesStatements) {
    // A second close is harmless. While closed, both reads and writes throw IndexError, and open
    // makes the index usable again.
    index.close();
    index.close();
    EXPECT_FALSE(index.isOpen());
    EXPECT_THROW(index.patientVolumes(1), IndexError);
    EXPECT_THROW(index.insertVolume(volume(1, 0)), IndexError);
    index.open(path());
    EXPECT_TRUE(index.isOpen());
}

// Each bad path must throw IndexError carrying SQLite's message and leave the index closed. The
// cases are a missing file, 4096 bytes of text, a SQLite database without PDF_PATH, and a folder.
// Afterwards the missing file still does not exist and the text file is byte for byte unchanged.
TEST_F(ChartIndexTest, OpenRefusesWhatIsNoIndexAndCreatesNothing) {
    index.close();
    const QString missing = dir.file(QStringLiteral("missing.sqb"));
    const QString text = dir.file(QStringLiteral("text.sqb"));
    writeFile(text, QByteArray(4096, 'x'));
    const QString otherDb = dir.file(QStringLiteral("other.sqb"));
    // The temporary connection is destroyed at the end of the statement, so the file is closed
    // before open tries it.
    SqliteDatabase(otherDb, SqliteDatabase::Mode::ReadWriteCreate).exec("CREATE TABLE X (A);");

    const std::vector<std::pair<QString, QString>> cases = {
        {missing, QStringLiteral("unable to open database file")},
        {text, QStringLiteral("file is not a database")},
        {otherDb, QStringLiteral("no such table: PDF_PATH")},
        {dir.path(), QStringLiteral("unable to open database file")},
    };
    for (const auto& [file, message] : cases) {
        try {
            index.open(file);
            ADD_FAILURE() << file.toStdString() << " opened";
        } catch (const IndexError& e) {
            EXPECT_EQ(e.message(), message) << file.toStdString();
        }
        EXPECT_FALSE(index.isOpen());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(readFile(text), QByteArray(4096, 'x'));
}

TEST_F(ChartIndexTest, ReadsAFileWithUntypedAndExtraColumns) {
    // Files made elsewhere may declare no types, spell the table in other letter case and
    // carry further columns; rows are read by column name.
    index.close();
    const QString other = dir.file(QStringLiteral("windows.sqb"));
    {
        SqliteDatabase db(other, SqliteDatabase::Mode::ReadWriteCreate);
        // The columns are in reverse order, mostly untyped, with an extra ID and MEMO and a
        // lower-case table name. Volume 10 is inserted before 9, so the read must sort by number
        // rather than by insertion.
        db.exec("CREATE TABLE pdf_path (ID INTEGER PRIMARY KEY, KEY8, KEY7, KEY6, KEY5, KEY4,"
                " KEY3, KEY2, KEY1, FILENAME, INETPATH, FILEPATH, TOVANEDATE VARCHAR(20),"
                " TOVANESUBNO, TOVANENO, MEMO);"
                "INSERT INTO pdf_path (TOVANENO, TOVANESUBNO, KEY1, MEMO) VALUES (4, 10, 'a', 'm');"
                "INSERT INTO pdf_path (TOVANENO, TOVANESUBNO, KEY1) VALUES (4, 9, 'b');"
                "INSERT INTO pdf_path (TOVANENO, TOVANESUBNO, KEY1) VALUES (40, 1, 'c');");
    }
    index.open(other);
    const std::vector<IndexRow> rows = index.patientVolumes(4);
    EXPECT_EQ(volumesOf(rows), (std::vector<int>{9, 10}));
    EXPECT_EQ(rows.at(1).keys[0], QStringLiteral("a"));
    // FILENAME was never set, so it is NULL and reads as an empty QString.
    EXPECT_EQ(rows.at(1).fileName, QString());
    // Inserting into this layout works too, and the new volume sorts after the existing ones.
    index.insertVolume(volume(4, 11, QStringLiteral("d")));
    EXPECT_EQ(volumesOf(index.patientVolumes(4)), (std::vector<int>{9, 10, 11}));
}

// createIndexFile throws SqliteError rather than overwriting an existing file, whose bytes stay as
// they were. It also throws when the folder does not exist.
TEST(IndexFile, RefusesToReplaceAnExistingFile) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("WembaTovaneDb.sqb"));
    writeFile(path, "keep");
    EXPECT_THROW(createIndexFile(path), SqliteError);
    EXPECT_EQ(readFile(path), QByteArray("keep"));
    EXPECT_THROW(createIndexFile(dir.file(QStringLiteral("no/such/folder/x.sqb"))), SqliteError);
}

} // namespace
