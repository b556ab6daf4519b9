#pragma once
// The result grid of the search window, so that no window talks SQL itself.
//
// Eleven columns: "作成日" (TOVANEDATE), "患者番号" (TOVANENO), "連番" (TOVANESUBNO), then
// "患者氏名", "フリガナ", "性別", "生年月日", "郵便番号", "現住所", "電話番号", "携帯電話"
// (KEY1 to KEY8). A window that shows no keywords hides columns FirstKeyColumn and up.
//
// Read-only. setRows() shows the first rows of a result and appendRows() adds the rest as
// they are read, so that a long result shows at once. isActive() tells a grid that was
// filled (perhaps with no rows) from one never filled or cleared.

#include "index/IndexRow.h"

#include <QAbstractTableModel>
#include <vector>

class IndexTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, PatientColumn, VolumeColumn, FirstKeyColumn, ColumnCount = 11 };

    explicit IndexTableModel(QObject* parent = nullptr);

    // Shows `rows` in place of what was shown.
    void setRows(std::vector<IndexRow> rows);
    // Adds rows at the end.
    void appendRows(std::vector<IndexRow> rows);
    // Empties the grid and makes it inactive.
    void clear();
    bool isActive() const { return active_; }
    const IndexRow& rowAt(int row) const { return rows_.at(size_t(row)); }

    // Which column of PDF_PATH a grid column shows.
    static IndexColumn indexColumn(int column);
    // The caption of a grid column.
    static QString caption(int column);
    // The value a grid column shows for a row (a number for the two number columns).
    static QVariant value(const IndexRow& row, int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<IndexRow> rows_;
    bool active_ = false;
};
