/*
 * Holds the search grid's rows as code page 932 bytes packed into 64 KiB blocks, and decodes a
 * text only when a view or rowAt asks for it. Each Row records its two numbers plus the block and
 * offset where its eleven texts start, in kept order, each prefixed by a two-byte little-endian
 * length. Rows reach the store through setRows, appendRows, or add from a running cursor. rowCount
 * reports only shown_, so rows stored past it stay invisible until showAdded announces them with
 * one insert. clear frees everything and marks the grid inactive, unlike setRows with no rows.
 */
#include "index/IndexTableModel.h"

#include "core/Cp932.h"
#include "index/ChartIndex.h"

#include <cstring>

namespace {

// Blocks small enough that the unused end of the last one costs nothing, large enough that
// a million rows need few of them.
constexpr quint32 blockSize = 64 * 1024;
// The longest text kept; the index's own limits are far below it.
constexpr qsizetype longestText = 0xFFFF;

// ASCII bytes decode as Latin-1 unchanged; any byte of 0x80 or above sends the whole text through
// the code page 932 converter.
QString decoded(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return fromCp932(bytes.toByteArray());
    return QString::fromLatin1(bytes);
}

// One caption per grid column, in Column order: the date, the two numbers, then KEY1 to KEY8.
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
        // Grid columns from FirstKeyColumn on map in order to KEY1 and up: column 3 gives KEY1 and
        // column 10 gives KEY8.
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

void IndexTableModel::store(int patientNo, int volumeNo, const Texts& texts) {
    // Each text costs two length bytes plus at most longestText bytes, so eleven 10-byte texts
    // make 132.
    quint32 size = 0;
    for (const QByteArrayView& text : texts)
        size += 2 + quint32(std::min(text.size(), longestText));
    // A row never spans blocks: when it does not fit in the rest of the current block, a new block
    // starts, as large as the row if the row exceeds 64 KiB.
    if (blocks_.empty() || blockUsed_ + size > blockSize) {
        blocks_.push_back(std::make_unique<char[]>(std::max(blockSize, size)));
        blockUsed_ = 0;
    }
    rows_.push_back({patientNo, volumeNo, quint32(blocks_.size() - 1), blockUsed_});
    char* out = blocks_.back().get() + blockUsed_;
    for (const QByteArrayView& text : texts) {
        const auto length = quint16(std::min(text.size(), longestText));
        // The length is written low byte first, and storedText reads it back the same way.
        out[0] = char(length & 0xFF);
        out[1] = char(length >> 8);
        std::memcpy(out + 2, text.data(), length);
        out += 2 + length;
    }
    blockUsed_ += size;
}

QByteArrayView IndexTableModel::storedText(const Row& row, size_t n) const {
    const char* at = blocks_[row.block].get() + row.at;
    // Walks past n length-prefixed texts; n = 2 skips the date and the folder and returns the file
    // name.
    for (;;) {
        const quint16 length = quint16(quint8(at[0]) | quint8(at[1]) << 8);
        if (n-- == 0)
            return QByteArrayView(at + 2, length);
        at += 2 + length;
    }
}

QString IndexTableModel::text(const Row& row, IndexColumn column) const {
    // A column outside kept, such as INETPATH, yields an empty string.
    for (size_t n = 0; n < kept.size(); ++n)
        if (kept[n] == column)
            return decoded(storedText(row, n));
    return QString();
}

IndexRow IndexTableModel::rowAt(int row) const {
    const Row& stored = rows_.at(size_t(row));
    IndexRow decodedRow;
    decodedRow.patientNo = stored.patientNo;
    decodedRow.volumeNo = stored.volumeNo;
    decodedRow.tovaneDate = text(stored, IndexColumn::TovaneDate);
    decodedRow.filePath = text(stored, IndexColumn::FilePath);
    decodedRow.fileName = text(stored, IndexColumn::FileName);
    for (int n = 1; n <= keyCount; ++n)
        decodedRow.keys[size_t(n - 1)] = text(stored, keyColumn(n));
    return decodedRow;
}

void IndexTableModel::store(const IndexRow& row) {
    // bytes owns the encoded texts for as long as the views in texts point at them, which covers
    // the store call.
    std::array<QByteArray, kept.size()> bytes;
    Texts texts;
    for (size_t n = 0; n < kept.size(); ++n) {
        const IndexColumn column = kept[n];
        const QString& value = column == IndexColumn::TovaneDate ? row.tovaneDate
                               : column == IndexColumn::FilePath ? row.filePath
                               : column == IndexColumn::FileName
                                   ? row.fileName
                                   : row.keys[size_t(int(column) - int(IndexColumn::Key1))];
        bytes[n] = toCp932(value);
        texts[n] = bytes[n];
    }
    store(row.patientNo, row.volumeNo, texts);
}

void IndexTableModel::setRows(std::vector<IndexRow> rows) {
    beginResetModel();
    rows_.clear();
    // With blocks_ emptied, the first store opens a fresh block, so blockUsed_ needs no reset
    // here.
    blocks_.clear();
    for (const IndexRow& row : rows)
        store(row);
    shown_ = int(rows_.size());
    active_ = true;
    endResetModel();
}

void IndexTableModel::appendRows(std::vector<IndexRow> rows) {
    for (const IndexRow& row : rows)
        store(row);
    showAdded();
}

void IndexTableModel::add(const IndexCursor& cursor) {
    Texts texts;
    for (size_t n = 0; n < kept.size(); ++n)
        texts[n] = cursor.stored(kept[n]);
    store(int(cursor.number(IndexColumn::TovaneNo)), int(cursor.number(IndexColumn::TovaneSubNo)),
          texts);
}

void IndexTableModel::showAdded() {
    const int total = int(rows_.size());
    // With nothing new, an insert from shown_ to total - 1 would be an empty range.
    if (total == shown_)
        return;
    beginInsertRows(QModelIndex(), shown_, total - 1);
    shown_ = total;
    endInsertRows();
}

void IndexTableModel::clear() {
    beginResetModel();
    // Swapping with empty vectors frees their memory, which clear() would keep reserved.
    std::vector<Row>().swap(rows_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    blockUsed_ = 0;
    shown_ = 0;
    active_ = false;
    endResetModel();
}

int IndexTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int IndexTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant IndexTableModel::data(const QModelIndex& index, int role) const {
    // Rows stored but not yet shown are treated as absent, matching rowCount.
    if (!index.isValid() || index.row() >= shown_)
        return {};
    if (role == Qt::DisplayRole) {
        const Row& row = rows_[size_t(index.row())];
        switch (index.column()) {
        case PatientColumn:
            return row.patientNo;
        case VolumeColumn:
            return row.volumeNo;
        default:
            return text(row, indexColumn(index.column()));
        }
    }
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
