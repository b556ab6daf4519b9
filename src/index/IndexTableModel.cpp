#include "index/IndexTableModel.h"

namespace {

const char* const captions[IndexTableModel::ColumnCount] = {
    "作成日",   "患者番号", "連番",   "患者氏名", "フリガナ", "性別",
    "生年月日", "郵便番号", "現住所", "電話番号", "携帯電話"};

} // namespace

IndexTableModel::IndexTableModel(QObject* parent) : QAbstractTableModel(parent) {}

IndexColumn IndexTableModel::indexColumn(int column) {
    switch (column) {
    case DateColumn:
        return IndexColumn::TovaneDate;
    case PatientColumn:
        return IndexColumn::TovaneNo;
    case VolumeColumn:
        return IndexColumn::TovaneSubNo;
    default:
        return keyColumn(column - FirstKeyColumn + 1);
    }
}

QString IndexTableModel::caption(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(captions[column]) : QString();
}

QVariant IndexTableModel::value(const IndexRow& row, int column) {
    switch (column) {
    case DateColumn:
        return row.tovaneDate;
    case PatientColumn:
        return row.patientNo;
    case VolumeColumn:
        return row.volumeNo;
    default:
        return row.keys[size_t(column - FirstKeyColumn)];
    }
}

void IndexTableModel::setRows(std::vector<IndexRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    active_ = true;
    endResetModel();
}

void IndexTableModel::appendRows(std::vector<IndexRow> rows) {
    if (rows.empty())
        return;
    const int at = int(rows_.size());
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
}

void IndexTableModel::clear() {
    beginResetModel();
    rows_.clear();
    active_ = false;
    endResetModel();
}

int IndexTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int IndexTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant IndexTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return value(rows_[size_t(index.row())], index.column());
    if (role == Qt::TextAlignmentRole &&
        (index.column() == PatientColumn || index.column() == VolumeColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant IndexTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return caption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
