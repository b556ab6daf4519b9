// What the index's statements do, the same on an SQLite file and on the server.
#include "IndexServer.h"

#include "core/Cp932.h"

#include <algorithm>

namespace {

// Helpers on top of EngineTest, which has already opened index on the engine of the test's
// parameter.
class IndexEngine : public EngineTest {
protected:
    // Builds a volume row whose path and file name come from its numbers: patient 5, volume 2
    // gives the path "\00\00\00\05" and the file name "HP5_2.pdf"; only the first key is set.
    static IndexRow volume(int patientNo, int volumeNo, const QString& name = QString()) {
        IndexRow row;
        row.patientNo = patientNo;
        row.volumeNo = volumeNo;
        row.tovaneDate = QStringLiteral("2011/05/06 9:03:07");
        row.filePath = QStringLiteral("\\00\\00\\00\\%1").arg(patientNo, 2, 10, QChar('0'));
        row.fileName = QStringLiteral("HP%1_%2.pdf").arg(patientNo).arg(volumeNo);
        row.keys[0] = name;
        return row;
    }
    // Reduces rows to their volume numbers in the order returned, so the tests compare orderings.
    static std::vector<int> volumesOf(const std::vector<IndexRow>& rows) {
        std::vector<int> v;
        for (const IndexRow& r : rows)
            v.push_back(r.volumeNo);
        return v;
    }
};

TEST_P(IndexEngine, VolumesInNumberOrderAndEveryOtherResultInRowIdOrder) {
    // Volumes 2, 10 and 1 of patient 5 go in that order, then volume 0 of patient 3.
    for (int v : {2, 10, 1})
        index.insertVolume(volume(5, v, QStringLiteral("山田")));
    index.insertVolume(volume(3, 0, QStringLiteral("山田")));
    // patientVolumes sorts by volume number as a number, so 10 comes after 2.
    EXPECT_EQ(volumesOf(index.patientVolumes(5)), (std::vector<int>{1, 2, 10}));
    // patientRows keeps the insertion order instead.
    EXPECT_EQ(volumesOf(index.patientRows(5)), (std::vector<int>{2, 10, 1}));
    IndexKeys keys;
    keys[0] = QStringLiteral("山田");
    EXPECT_EQ(volumesOf(index.searchKeys(keys)), (std::vector<int>{2, 10, 1, 0}));
    // The range puts patient 3's row last although its number is lowest: results follow row ids,
    // not patient numbers.
    EXPECT_EQ(volumesOf(index.patientRange(3, 5)), (std::vector<int>{2, 10, 1, 0}));
    const std::vector<qint64> ids = index.allRowIds();
    ASSERT_EQ(ids.size(), 4u);
    // Both bounds are inclusive: the second and third row ids give volumes 10 and 1.
    EXPECT_EQ(volumesOf(index.rowsBetween(ids[1], ids[2])), (std::vector<int>{10, 1}));
}

TEST_P(IndexEngine, ALongSearchResultComesWholeInRowIdOrder) {
    // More rows than a screenful, and than the first slices the server reads them in; every
    // third row does not match, and the patients run against the row ids.
    std::vector<int> expected;
    for (int n = 0; n < 700; ++n) {
        // Patient numbers fall as row ids rise, from 1000 down to 301, so row id order and patient
        // order disagree throughout.
        const int patient = 1000 - n;
        // Rows with n divisible by 3, the first one included, keep an empty first key and must not
        // match.
        index.insertVolume(volume(patient, 0, n % 3 ? QStringLiteral("山田") : QString()));
        if (n % 3)
            expected.push_back(patient);
    }
    IndexKeys keys;
    keys[0] = QStringLiteral("山田");
    std::vector<int> found;
    for (const IndexRow& row : index.searchKeys(keys))
        found.push_back(row.patientNo);
    EXPECT_EQ(found, expected);
    std::vector<int> range;
    for (const IndexRow& row : index.patientRange(301, 1000))
        range.push_back(row.patientNo);
    ASSERT_EQ(range.size(), 700u);
    EXPECT_EQ(range.front(), 1000);
    EXPECT_EQ(range.back(), 301);
    // All 700 rows come back in row id order, that is with falling patient numbers.
    EXPECT_TRUE(std::is_sorted(range.rbegin(), range.rend()));
}

TEST_P(IndexEngine, TextsComeBackAsCodePage932WouldHoldThem) {
    const QString cases[] = {
        QString(30, QChar(u'山')),       // 60 bytes: cut to 48
        QString(47, 'a') + QChar(u'ア'), // the straddling character goes
        QString::fromUtf8("〜−¥"),       // one form each in code page 932
        QString::fromUtf8("𠮷野"),       // a character it lacks: "?"
        QStringLiteral("O'Brien \"x\" ; DROP TABLE PDF_PATH"),
    };
    int patient = 1;
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        index.insertVolume(volume(patient, 0, text));
        const std::vector<IndexRow> rows = index.volumeRows(patient, 0);
        ASSERT_EQ(rows.size(), 1u);
        // The expected text goes through the same 48-byte cut and code page 932 round trip, so
        // each engine must agree with that conversion rather than with a fixed literal.
        EXPECT_EQ(rows[0].keys[0], fromCp932(toCp932Cut(text, 48)));
        ++patient;
    }
}

TEST_P(IndexEngine, MaintenanceEditsAddressRowsByRowId) {
    const qint64 first = index.insertVolume(volume(1, 0));
    const qint64 second = index.insertVolume(volume(2, 0));
    // Key3 reads back as keys[2], and TovaneSubNo reads back as volumeNo.
    index.setText(second, IndexColumn::Key3, QStringLiteral("女性"));
    index.setNumber(first, IndexColumn::TovaneSubNo, 7);
    IndexRow changed = volume(2, 0);
    changed.keys[1] = QStringLiteral("ヤマダ");
    // Only the listed column Key2 is written from changed; the result is the one row affected.
    EXPECT_EQ(index.updateRow(second, changed, {IndexColumn::Key2}), 1);
    const std::vector<IndexRow> rows = index.allRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rowId, first);
    EXPECT_EQ(rows[0].volumeNo, 7);
    EXPECT_EQ(rows[1].keys[2], QStringLiteral("女性"));
    EXPECT_EQ(rows[1].keys[1], QStringLiteral("ヤマダ"));
    // deleteRow takes the row id, so the second row is left alone.
    index.deleteRow(first);
    EXPECT_EQ(index.allRowIds(), (std::vector<qint64>{second}));
    EXPECT_NO_THROW(index.vacuum());
}

// Test names take their suffix from engineName; the German-locale database is not among these
// engines.
INSTANTIATE_TEST_SUITE_P(Engines, IndexEngine, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& p) { return engineName(p.param); });

} // namespace
