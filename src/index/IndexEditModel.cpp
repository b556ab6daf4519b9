/*
 * A Qt table model that keeps only the row ids of PDF_PATH and fetches stored rows through
 * ChartIndex in cached blocks, with at most one row pending edit or insert. A pending row lives in
 * pending_ with the list of columns typed into (changed_), and data() shows it in place of the
 * stored row. setData validates or cuts the value, starts an edit of its row through edit() and
 * marks the column changed. post() writes the row with insertVolume or updateRow; cancel() drops
 * it. edit(), insert() and deleteRow() keep the single pending row consistent, and openTable must
 * come before any of them.
 */
#include "index/IndexEditModel.h"

#include "core/Cp932.h"
#include "core/HalfWidthDigits.h"
#include "index/IndexTableModel.h"

#include <algorithm>

namespace {

// With blocks of 256 rows this holds up to 16384 rows; once 64 blocks are held the whole cache is
// cleared rather than one block evicted.
constexpr size_t cachedBlocks = 64;

void setColumn(IndexRow& row, IndexColumn column, const QVariant& value) {
    switch (column) {
    case IndexColumn::TovaneNo:
        row.patientNo = value.toInt();
        break;
    case IndexColumn::TovaneSubNo:
        row.volumeNo = value.toInt();
        break;
    case IndexColumn::TovaneDate:
        row.tovaneDate = value.toString();
        break;
    default:
        // Every other column is taken as a key column counted from Key1, so a column two past Key1
        // lands in keys[2].
        row.keys[size_t(int(column) - int(IndexColumn::Key1))] = value.toString();
        break;
    }
}

} // namespace

IndexEditModel::IndexEditModel(QObject* parent) : QAbstractTableModel(parent) {}

// The ids are read before beginResetModel, so when allRowIds throws the grid stays as closeTable
// left it: closed and empty.
void IndexEditModel::openTable(ChartIndex& index) {
    closeTable();
    std::vector<qint64> ids = index.allRowIds();
    beginResetModel();
    rowIds_ = std::move(ids);
    index_ = &index;
    state_ = State::Browse;
    endResetModel();
    emit stateChanged();
}

void IndexEditModel::closeTable() {
    beginResetModel();
    rowIds_.clear();
    dropCache();
    index_ = nullptr;
    state_ = State::Closed;
    pendingRow_ = -1;
    changed_.clear();
    endResetModel();
    emit stateChanged();
}

// The ids are read first, so a throwing read leaves the old rows, state and pending edits
// untouched.
void IndexEditModel::refresh() {
    if (!index_)
        return;
    std::vector<qint64> ids = index_->allRowIds();
    beginResetModel();
    rowIds_ = std::move(ids);
    dropCache();
    state_ = State::Browse;
    pendingRow_ = -1;
    changed_.clear();
    endResetModel();
    emit stateChanged();
}

const IndexRow* IndexEditModel::storedRow(int row) const {
    if (!index_ || row < 0 || row >= int(rowIds_.size()) || rowIds_[size_t(row)] == 0)
        return nullptr;
    // A row maps to a block by integer division: row 600 is in block 2, which covers rows 512 to
    // 767, or up to the last row when the table is shorter.
    const int block = row / blockSize;
    auto found = cache_.find(block);
    if (found == cache_.end()) {
        if (cache_.size() >= cachedBlocks)
            cache_.clear();
        const size_t first = size_t(block) * blockSize;
        const size_t last = std::min(first + blockSize, rowIds_.size()) - 1;
        // A row being inserted (id 0) sits at the end; the block's range ends before it.
        qint64 lastId = rowIds_[last];
        // Walks back over trailing id-0 entries. Example: block rows 256 to 300 with row 300 being
        // inserted gives lastId = rowIds_[299].
        for (size_t i = last; lastId == 0 && i > first; --i)
            lastId = rowIds_[i - 1];
        std::vector<IndexRow> rows;
        try {
            rows = index_->rowsBetween(rowIds_[first], lastId);
        } catch (const std::exception&) {
            return nullptr; // shown empty; the next look tries again
        }
        found = cache_.emplace(block, std::move(rows)).first;
    }
    const std::vector<IndexRow>& rows = found->second;
    const qint64 id = rowIds_[size_t(row)];
    // Binary search by rowId within the block's rows. An id missing from the result, such as a row
    // deleted by another client, yields null and the cell shows empty.
    const auto at = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const IndexRow& r, qint64 v) { return r.rowId < v; });
    return at != rows.end() && at->rowId == id ? &*at : nullptr;
}

IndexRow IndexEditModel::rowAt(int row) const {
    if (row == pendingRow_)
        return pending_;
    const IndexRow* stored = storedRow(row);
    return stored ? *stored : IndexRow();
}

void IndexEditModel::setState(State state, int row) {
    state_ = state;
    pendingRow_ = row;
    emit stateChanged();
}

void IndexEditModel::emitRowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, IndexTableModel::ColumnCount - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

bool IndexEditModel::edit(int row) {
    if (!index_ || row < 0 || row >= int(rowIds_.size()))
        return false;
    if (row == pendingRow_)
        return true;
    // Only one row can be pending, so another row's edits must be written first; if that post
    // fails, this row is not opened.
    if (pendingRow_ >= 0 && !post())
        return false;
    const IndexRow* stored = storedRow(row);
    if (!stored)
        return false;
    pending_ = *stored;
    changed_.clear();
    setState(State::Edit, row);
    emitRowChanged(row);
    return true;
}

int IndexEditModel::insert() {
    if (!index_ || (pendingRow_ >= 0 && !post()))
        return -1;
    const int row = int(rowIds_.size());
    beginInsertRows(QModelIndex(), row, row);
    // Id 0 marks the unsaved row, so storedRow never tries to read it from the table.
    rowIds_.push_back(0);
    pending_ = IndexRow();
    changed_.clear();
    endInsertRows();
    setState(State::Insert, row);
    return row;
}

bool IndexEditModel::post() {
    if (pendingRow_ < 0)
        return true;
    const int row = pendingRow_;
    // A new row nobody typed into is not a row: it goes, rather than a row of zeros.
    if (state_ == State::Insert && changed_.empty()) {
        cancel();
        return true;
    }
    try {
        if (state_ == State::Insert) {
            // The id that insertVolume returns replaces the 0, and from then on the row reads back
            // like any stored row.
            rowIds_[size_t(row)] = index_->insertVolume(pending_);
        } else {
            index_->updateRow(rowIds_[size_t(row)], pending_, changed_);
        }
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
        return false;
    }
    // Drops the row's block so the next read shows the values as the table now holds them, not the
    // cached ones.
    cache_.erase(row / blockSize);
    changed_.clear();
    setState(State::Browse, -1);
    emitRowChanged(row);
    return true;
}

void IndexEditModel::cancel() {
    const int row = pendingRow_;
    if (row < 0)
        return;
    const State was = state_;
    changed_.clear();
    // The state is reset before the rows are removed or repainted, so views read the stored row
    // rather than pending_.
    setState(State::Browse, -1);
    if (was == State::Insert) {
        beginRemoveRows(QModelIndex(), row, row);
        rowIds_.erase(rowIds_.begin() + row);
        endRemoveRows();
    } else {
        emitRowChanged(row);
    }
}

bool IndexEditModel::deleteRow(int row) {
    if (!index_ || row < 0 || row >= int(rowIds_.size()))
        return false;
    if (row == pendingRow_ && state_ == State::Insert) {
        cancel();
        return true;
    }
    try {
        index_->deleteRow(rowIds_[size_t(row)]);
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
        return false;
    }
    // Keeps pendingRow_ on the same record after the removal shifts every later row up by one.
    if (row == pendingRow_)
        setState(State::Browse, -1);
    else if (pendingRow_ > row)
        --pendingRow_;
    beginRemoveRows(QModelIndex(), row, row);
    rowIds_.erase(rowIds_.begin() + row);
    dropCache(); // blocks after the row shifted
    endRemoveRows();
    return true;
}

int IndexEditModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rowIds_.size());
}

int IndexEditModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : IndexTableModel::ColumnCount;
}

QVariant IndexEditModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rowIds_.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const IndexRow* row = index.row() == pendingRow_ ? &pending_ : storedRow(index.row());
        if (!row)
            return {};
        const QVariant value = IndexTableModel::value(*row, index.column());
        // Numbers are edited as text, so that whatever is typed reaches setData and a wrong
        // entry gets its message rather than a silent refusal by a number box.
        return role == Qt::EditRole ? QVariant(value.toString()) : value;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == IndexTableModel::PatientColumn ||
                                          index.column() == IndexTableModel::VolumeColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant IndexEditModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return IndexTableModel::caption(section);
    // The row being edited is marked as a data-aware grid marks it.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == pendingRow_ ? QString(state_ == State::Insert ? u'*' : u'✎')
                                      : QString::number(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags IndexEditModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index_ && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool IndexEditModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index_ || role != Qt::EditRole || !index.isValid() || index.row() >= int(rowIds_.size()))
        return false;
    const IndexColumn column = IndexTableModel::indexColumn(index.column());
    QVariant held;
    if (column == IndexColumn::TovaneNo || column == IndexColumn::TovaneSubNo) {
        const bool patient = column == IndexColumn::TovaneNo;
        // Patient numbers accept 0 to 99999999, volume numbers 0 to 9999; anything typedNumber
        // cannot read is refused with the message.
        const int max = patient ? 99999999 : 9999;
        const std::optional<int> number = typedNumber(value.toString());
        if (!number || *number < 0 || *number > max) {
            emit refused(
                patient
                    ? QStringLiteral("患者番号は 0 から 99999999 までの数字で入力してください。")
                    : QStringLiteral("連番は 0 から 9999 までの数字で入力してください。"));
            return false;
        }
        held = *number;
    } else {
        const int limit = columnByteLimit(column);
        // A limit of 0 or less means the text is kept whole; otherwise cutTextToBytes shortens it
        // to the column's limit.
        held = limit > 0 ? cutTextToBytes(value.toString(), limit) : value.toString();
    }
    // Typing into a row that is not pending first posts any other pending row; a failed post
    // refuses this value too.
    if (index.row() != pendingRow_ && !edit(index.row()))
        return false;
    // A value equal to the current one is accepted without marking the column, so retyping the
    // same text neither counts as a change for post nor keeps an empty inserted row alive.
    if (IndexTableModel::value(pending_, index.column()) == held)
        return true;
    setColumn(pending_, column, held);
    // Each column is listed once, however often it is typed into, so updateRow gets each changed
    // column a single time.
    if (std::find(changed_.begin(), changed_.end(), column) == changed_.end())
        changed_.push_back(column);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
