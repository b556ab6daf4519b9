#pragma once
// The maintenance grid over the whole table PDF_PATH: every row, editable by hand.
//
// The grid shows the eleven columns of IndexTableModel. It holds only the row ids of the
// table and reads the rows it shows in blocks, so a large index opens quickly and no
// statement stays open between two user actions.
//
// Edits are held, as a data-aware grid holds them: the first change to a row puts it into
// editing (or a new row is inserted), the changed values stay in the grid alone until the row
// is posted, and cancel drops them. A post writes the row in one transaction, only the
// columns that changed; a post that fails leaves the table as it was and the edits pending.
// Texts are cut to their column's byte limit in code page 932 (never inside a double-byte
// character); a number column refuses anything but a whole number in its range.
//
// Nothing throws out of the Qt overrides: failures are reported by the signals.

#include "index/ChartIndex.h"
#include "index/IndexRow.h"

#include <QAbstractTableModel>
#include <map>
#include <vector>

class IndexEditModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit, Insert };

    explicit IndexEditModel(QObject* parent = nullptr);

    // Shows every row of PDF_PATH of `index` (not owned; it must outlive the open table).
    // Throws IndexError when the table cannot be read; the grid then stays closed and empty.
    void openTable(ChartIndex& index);
    // Drops pending edits and empties the grid.
    void closeTable();
    bool isOpen() const { return index_ != nullptr; }
    State state() const { return state_; }
    // The row being edited or inserted, -1 in browse.
    int pendingRow() const { return pendingRow_; }

    // Reads the table again; pending edits are dropped (post them first). Throws IndexError.
    void refresh();
    // Puts `row` into editing without changing anything. A row of another pending edit is
    // posted first; false when that post failed.
    bool edit(int row);
    // Adds an empty row at the end and puts it into inserting; returns its row, or -1 when a
    // pending edit could not be posted first.
    int insert();
    // Writes the pending row in one transaction. True when written (or nothing was pending);
    // false, with failed() emitted, when the statement failed: the edits stay pending. An
    // inserted row without a typed value is dropped, not written.
    bool post();
    // Drops the pending edits (an inserted row disappears).
    void cancel();
    // Deletes a row from the table (a row being inserted is only dropped). False, with
    // failed() emitted, when the statement failed.
    bool deleteRow(int row);

    // The row as shown, with pending edits.
    IndexRow rowAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Holds the value as a pending edit of its row; see above. A refused number emits
    // refused() with the reason and returns false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A statement failed; SQLite's message.
    void failed(const QString& message);
    // A typed value was refused; the text to show.
    void refused(const QString& message);
    // The state or the pending row changed.
    void stateChanged();

private:
    static constexpr int blockSize = 256;
    // The stored row `row` (without pending edits), read with its block when not cached.
    const IndexRow* storedRow(int row) const;
    void dropCache() const { cache_.clear(); }
    void setState(State state, int row);
    void emitRowChanged(int row);

    ChartIndex* index_ = nullptr;
    std::vector<qint64> rowIds_; // 0 for the row being inserted
    State state_ = State::Closed;
    int pendingRow_ = -1;
    IndexRow pending_;
    std::vector<IndexColumn> changed_;
    // Blocks of stored rows by block number; a few are kept.
    mutable std::map<int, std::vector<IndexRow>> cache_;
};
