/*
 * Tests IndexTableModel, the read-only grid of search results. It shows eleven captioned columns
 * from IndexRow values, set as a whole with setRows or added with appendRows. An active flag tells
 * a search that found nothing apart from no search at all, and clear returns to the latter.
 */
#include "index/IndexTableModel.h"
#include "IndexFixture.h"

#include <QSignalSpy>

namespace {

class IndexTableModelTest : public IndexFixture {
protected:
    QModelIndex cell(int row, int column) const { return model.index(row, column); }
    QVariant shown(int row, int column) const { return model.data(cell(row, column)); }

    IndexTableModel model;
};

// The grid starts inactive. Captions are checked by position. rowAt gives back the whole row,
// including the file name that has no column. Cells are not editable, and setData is refused.
TEST_F(IndexTableModelTest, ResultsShowElevenCaptionedColumnsReadOnly) {
    EXPECT_FALSE(model.isActive());
    const QStringList captions = {"作成日",   "患者番号", "連番",   "患者氏名", "フリガナ", "性別",
                                  "生年月日", "郵便番号", "現住所", "電話番号", "携帯電話"};
    ASSERT_EQ(model.columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), captions[c]);

    IndexRow row = volume(42, 3, QStringLiteral("山田"));
    row.keys[7] = QStringLiteral("090");
    model.setRows({row});
    EXPECT_TRUE(model.isActive());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(shown(0, IndexTableModel::DateColumn).toString(), row.tovaneDate);
    EXPECT_EQ(shown(0, IndexTableModel::PatientColumn).toInt(), 42);
    EXPECT_EQ(shown(0, IndexTableModel::VolumeColumn).toInt(), 3);
    EXPECT_EQ(shown(0, IndexTableModel::FirstKeyColumn).toString(), QStringLiteral("山田"));
    // The eighth key shows at FirstKeyColumn + 7.
    EXPECT_EQ(shown(0, IndexTableModel::FirstKeyColumn + 7).toString(), QStringLiteral("090"));
    EXPECT_EQ(model.rowAt(0).fileName, row.fileName);
    EXPECT_FALSE(model.flags(cell(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(cell(0, 3), QStringLiteral("x")));

    model.setRows({});
    EXPECT_TRUE(model.isActive()); // searched, nothing found
    model.clear();
    EXPECT_FALSE(model.isActive());
    EXPECT_EQ(model.rowCount(), 0);
}

// appendRows emits one rowsInserted covering rows 2 to 3 after the first two rows. An empty append
// emits nothing.
TEST_F(IndexTableModelTest, AppendedRowsFollowTheFirstOnes) {
    model.setRows({volume(1, 0), volume(2, 0)});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.appendRows({volume(3, 0), volume(4, 1)});
    model.appendRows({});
    ASSERT_EQ(inserted.count(), 1);
    // The signal's arguments are parent, first row and last row.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.rowAt(3).volumeNo, 1);
}

} // namespace
