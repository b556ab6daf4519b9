#pragma once
// The result grid of the search window, so that no window talks SQL itself.
//
// Eleven columns: "作成日" (TOVANEDATE), "患者番号" (TOVANENO), "連番" (TOVANESUBNO), then
// "患者氏名", "フリガナ", "性別", "生年月日", "郵便番号", "現住所", "電話番号", "携帯電話"
// (KEY1 to KEY8). A window that shows no keywords hides columns FirstKeyColumn and up.
//
// Read-only. setRows() shows the first rows of a result and appendRows() adds the rest as
// they are read, so that a long result shows at once; a running query adds its rows straight
// from the cursor (add(), then showAdded()). isActive() tells a grid that was filled (perhaps
// with no rows) from one never filled or cleared.
//
// A match-all search holds every row of the index, so the rows are kept compact: the texts a
// row shows or opens (date, folder, file name, KEY1 to KEY8) as the index stores them, code page
// 932 bytes, in blocks of a fixed size; a text is decoded when it is shown. A million rows take
// about 150 MB this way, against more than a gigabyte as decoded rows.

#include "index/IndexRow.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <array>
#include <memory>
#include <vector>

class IndexCursor;

class IndexTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, PatientColumn, VolumeColumn, FirstKeyColumn, ColumnCount = 11 };

    explicit IndexTableModel(QObject* parent = nullptr);

    // Shows `rows` in place of what was shown.
    void setRows(std::vector<IndexRow> rows);
    // Adds rows at the end.
    void appendRows(std::vector<IndexRow> rows);
    // Adds the current row of a running query at the end, unseen until showAdded().
    void add(const IndexCursor& cursor);
    // Shows the rows added since the last call.
    void showAdded();
    // Empties the grid and makes it inactive.
    void clear();
    bool isActive() const { return active_; }
    // The row as shown, decoded; its inetPath and rowId are not kept.
    IndexRow rowAt(int row) const;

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
    // The texts kept of a row, in this order.
    static constexpr std::array<IndexColumn, 3 + keyCount> kept = {
        IndexColumn::TovaneDate, IndexColumn::FilePath, IndexColumn::FileName, IndexColumn::Key1,
        IndexColumn::Key2,       IndexColumn::Key3,     IndexColumn::Key4,     IndexColumn::Key5,
        IndexColumn::Key6,       IndexColumn::Key7,     IndexColumn::Key8};
    using Texts = std::array<QByteArrayView, kept.size()>;
    struct Row {
        qint32 patientNo;
        qint32 volumeNo;
        quint32 block;
        quint32 at; // each text: two bytes of length, then its bytes
    };
    void store(int patientNo, int volumeNo, const Texts& texts);
    void store(const IndexRow& row);
    // Text number `n` (of `kept`) of a stored row, as stored.
    QByteArrayView storedText(const Row& row, size_t n) const;
    QString text(const Row& row, IndexColumn column) const;

    std::vector<Row> rows_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    quint32 blockUsed_ = 0;
    int shown_ = 0;
    bool active_ = false;
};
