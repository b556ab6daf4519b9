/*
 * Tests IndexEditModel, the editable grid over the whole PDF_PATH table of an open ChartIndex.
 * setData holds edits in the model, shows them at once and marks the row. post writes them, and
 * cancel drops them along with unposted inserted rows. Editing another row posts the pending one
 * first. Number columns refuse bad input with the refused signal. A failed write emits failed and
 * keeps the edits, so a later post can write them once the lock is gone.
 */
#include "index/IndexEditModel.h"
#include "IndexFixture.h"
#include "core/Cp932.h"
#include "index/IndexTableModel.h"

#include <QSignalSpy>

namespace {

class IndexEditModelTest : public IndexFixture {
protected:
    QModelIndex cell(int row, int column) const { return model.index(row, column); }
    QVariant shown(int row, int column) const { return model.data(cell(row, column)); }
    // The patient name is the first key column.
    static constexpr int Name = IndexTableModel::FirstKeyColumn;

    IndexEditModel model;
};

// The name of 30 characters plus two quotes shows at once cut to 24 characters, the same byte
// limit ChartIndex keeps. " ７ " with spaces and a full-width digit is taken as patient 7, and 9999
// is the highest volume. After the post, the rows are found under patient 7.
TEST_F(IndexEditModelTest, EditsAreHeldUntilPostedAndWrittenAsCp932) {
    index.insertVolume(volume(1, 0, QStringLiteral("一")));
    index.insertVolume(volume(2, 0, QStringLiteral("二")));
    // A byte pair code page 932 does not define, as a file from elsewhere might hold; a post of
    // other cells of the row must leave it as it is.
    index.database().exec("UPDATE PDF_PATH SET KEY2 = CAST(X'85FF41' AS TEXT) "
                          "WHERE TOVANENO = 1;");
    model.openTable(index);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.flags(cell(0, 0)) & Qt::ItemIsEditable);

    EXPECT_TRUE(model.setData(cell(0, Name), QString(30, u'名') + QStringLiteral("'\"")));
    EXPECT_TRUE(model.setData(cell(0, IndexTableModel::PatientColumn), QStringLiteral(" ７ ")));
    EXPECT_TRUE(model.setData(cell(0, IndexTableModel::VolumeColumn), 9999));
    EXPECT_TRUE(model.setData(cell(0, IndexTableModel::DateColumn), QStringLiteral("2020/1/1")));
    EXPECT_EQ(model.state(), IndexEditModel::State::Edit);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("✎"));
    // Shown at once, written only by the post.
    EXPECT_EQ(shown(0, Name).toString(), QString(24, u'名'));
    // Before the post the file still holds the row under patient 1 only.
    EXPECT_EQ(index.patientVolumes(1).size(), 1u);

    ASSERT_TRUE(model.post());
    EXPECT_EQ(model.state(), IndexEditModel::State::Browse);
    EXPECT_EQ(raw("SELECT hex(KEY1) AS V FROM PDF_PATH WHERE TOVANENO = 7;"),
              toCp932(QString(24, u'名')).toHex().toUpper());
    EXPECT_EQ(raw("SELECT hex(KEY2) AS V FROM PDF_PATH WHERE TOVANENO = 7;"), "85FF41");
    const std::vector<IndexRow> stored = index.volumeRows(7, 9999);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].tovaneDate, QStringLiteral("2020/1/1"));
    // The file name stays volume(1, 0)'s although the patient number is now 7: a post does not
    // rename files.
    EXPECT_EQ(stored[0].fileName, volume(1, 0).fileName);
    // The other row is left as it was.
    EXPECT_EQ(index.patientVolumes(2).at(0), volume(2, 0, QStringLiteral("二")));
    // Read back through a fresh grid, as the next opening shows it.
    IndexEditModel again;
    again.openTable(index);
    EXPECT_EQ(again.data(again.index(0, Name)).toString(), QString(24, u'名'));
}

// cancel restores the shown value of an edited row. A row from insert shows "*" in its header, and
// cancel removes it without touching the file.
TEST_F(IndexEditModelTest, CancelDropsEditsAndInsertedRows) {
    index.insertVolume(volume(1, 0, QStringLiteral("元")));
    model.openTable(index);
    EXPECT_TRUE(model.setData(cell(0, Name), QStringLiteral("新")));
    model.cancel();
    EXPECT_EQ(shown(0, Name).toString(), QStringLiteral("元"));
    EXPECT_EQ(model.insert(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("*"));
    EXPECT_TRUE(model.setData(cell(1, Name), QStringLiteral("仮")));
    model.cancel();
    EXPECT_EQ(model.rowCount(), 1);
    // allRows returns row ids, so the expected row carries id 1, the only row the file ever held.
    EXPECT_EQ(index.allRows(), std::vector<IndexRow>{[this] {
                  IndexRow r = volume(1, 0, QStringLiteral("元"));
                  r.rowId = 1;
                  return r;
              }()});
}

// deleteRow writes at once: the file loses patient 2 and the grid moves patient 3 up to row 1.
// insert appends after the three remaining rows, so it returns 3.
TEST_F(IndexEditModelTest, InsertAndDeleteArePosted) {
    for (int p = 1; p <= 4; ++p)
        index.insertVolume(volume(p, 0));
    model.openTable(index);
    EXPECT_TRUE(model.deleteRow(1));
    EXPECT_EQ(patientsOf(index.allRows()), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(shown(1, IndexTableModel::PatientColumn).toInt(), 3);

    const int row = model.insert();
    ASSERT_EQ(row, 3);
    EXPECT_TRUE(model.setData(cell(row, IndexTableModel::PatientColumn), 5));
    EXPECT_TRUE(model.setData(cell(row, Name), QStringLiteral("追加")));
    // Editing another row posts the inserted one first, as moving off a row does.
    EXPECT_TRUE(model.setData(cell(0, Name), QStringLiteral("先頭")));
    // Editing row 0 already wrote the inserted row before any post.
    EXPECT_EQ(index.patientVolumes(5).at(0).keys[0], QStringLiteral("追加"));
    EXPECT_TRUE(model.post());
    EXPECT_EQ(index.patientVolumes(1).at(0).keys[0], QStringLiteral("先頭"));

    // A row written past the model appears only after refresh.
    index.insertVolume(volume(6, 0)); // written elsewhere; shown after a refresh
    model.refresh();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(shown(4, IndexTableModel::PatientColumn).toInt(), 6);
}

// Non-numeric, empty, negative, over 99999999 and fractional input for the patient, and 10000 for
// the volume, are each refused. Each refusal emits refused with a message giving the column's
// range, and nothing is taken, so the state stays Browse. Both bounds, 99999999 and 0, are
// accepted and posted.
TEST_F(IndexEditModelTest, NumberColumnsRefuseWhatIsNoNumberInRange) {
    index.insertVolume(volume(1, 2));
    model.openTable(index);
    QSignalSpy refused(&model, &IndexEditModel::refused);
    const std::vector<std::pair<int, QVariant>> cases = {
        {IndexTableModel::PatientColumn, QStringLiteral("abc")},
        {IndexTableModel::PatientColumn, QStringLiteral("")},
        {IndexTableModel::PatientColumn, -1},
        {IndexTableModel::PatientColumn, 100000000},
        {IndexTableModel::PatientColumn, QStringLiteral("1.5")},
        {IndexTableModel::VolumeColumn, 10000},
    };
    for (const auto& [column, value] : cases)
        EXPECT_FALSE(model.setData(cell(0, column), value)) << value.toString().toStdString();
    // One refused signal per case, in order.
    ASSERT_EQ(refused.count(), int(cases.size()));
    EXPECT_EQ(refused.at(0).at(0).toString(),
              QStringLiteral("患者番号は 0 から 99999999 までの数字で入力してください。"));
    EXPECT_EQ(refused.at(5).at(0).toString(),
              QStringLiteral("連番は 0 から 9999 までの数字で入力してください。"));
    EXPECT_EQ(model.state(), IndexEditModel::State::Browse);
    EXPECT_TRUE(model.setData(cell(0, IndexTableModel::PatientColumn), 99999999));
    EXPECT_TRUE(model.setData(cell(0, IndexTableModel::VolumeColumn), 0));
    EXPECT_TRUE(model.post());
    EXPECT_EQ(index.volumeRows(99999999, 0).size(), 1u);
}

// Another connection holds a write lock, so post and deleteRow both fail and emit failed, twice in
// all. The model stays in Edit with the new name shown, and the file keeps the old values. After
// the rollback, the same post writes them.
TEST_F(IndexEditModelTest, FailedPostLeavesTheTableAndKeepsTheEdits) {
    index.insertVolume(volume(1, 0, QStringLiteral("元")));
    model.openTable(index);
    QSignalSpy failed(&model, &IndexEditModel::failed);
    SqliteDatabase other(path(), SqliteDatabase::Mode::ReadWrite);
    other.exec("BEGIN IMMEDIATE;");

    EXPECT_TRUE(model.setData(cell(0, Name), QStringLiteral("新")));
    EXPECT_TRUE(model.setData(cell(0, IndexTableModel::PatientColumn), 2));
    EXPECT_FALSE(model.post());
    EXPECT_FALSE(model.deleteRow(0));
    other.exec("ROLLBACK;");

    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("database is locked"));
    EXPECT_EQ(model.state(), IndexEditModel::State::Edit);
    EXPECT_EQ(shown(0, Name).toString(), QStringLiteral("新"));
    EXPECT_EQ(index.allRows().at(0).keys[0], QStringLiteral("元"));
    EXPECT_EQ(index.allRows().at(0).patientNo, 1);
    EXPECT_TRUE(model.post()); // the lock is gone: the same edits go in
    EXPECT_EQ(index.patientVolumes(2).at(0).keys[0], QStringLiteral("新"));
}

// 600 rows go in through one transaction and one statement that is bound, run and reset per row.
// Removing patient 300 leaves a gap, so grid row 300 must show 301. Rows are checked at the start,
// both sides of the gap and the end.
TEST_F(IndexEditModelTest, RowsAreReadInBlocksAcrossTheTable) {
    {
        SqliteTransaction transaction(index.database());
        SqliteStatement insert(index.database(),
                               "INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO ) VALUES ( ?, 0 );");
        for (int p = 0; p < 600; ++p) {
            insert.bind(1, qint64(p));
            insert.run();
            // reset lets the prepared statement run again with the next binding.
            insert.reset();
        }
        transaction.commit();
    }
    index.deleteVolume(300, 0);
    model.openTable(index);
    ASSERT_EQ(model.rowCount(), 599);
    EXPECT_EQ(shown(0, IndexTableModel::PatientColumn).toInt(), 0);
    EXPECT_EQ(shown(299, IndexTableModel::PatientColumn).toInt(), 299);
    EXPECT_EQ(shown(300, IndexTableModel::PatientColumn).toInt(), 301);
    EXPECT_EQ(shown(598, IndexTableModel::PatientColumn).toInt(), 599);
}

} // namespace
