/*
 * Carries out ChartIndex's statements on whichever IndexEngine is open, and turns an engine's raw
 * rows into decoded IndexRows through IndexCursor. The functions write their SQL with "?"
 * placeholders and pack the values into IndexParams: numbers as qint64, texts as the bytes
 * columnBytes gives for the column. They then hand both to the engine's query, exec or insert.
 * Pieces that differ by engine are asked of the engine and joined into the text: the row id
 * column, the extra SET clause, the contains condition and reading in row id order. Functions
 * returning vectors drain a cursor. Writes that must be all or nothing run inside an
 * IndexTransaction that is committed only after the statement returns. engine() is the single gate
 * that throws when nothing is open.
 */
#include "index/ChartIndex.h"

#include "core/Cp932.h"
#include "index/IndexText.h"
#include "index/PgConnection.h"
#include "index/PgEngine.h"
#include "index/SqliteEngine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Fourteen placeholders, bound in order by insertParams.
const char* const insertSql =
    "INSERT INTO PDF_PATH ( TOVANENO, TOVANESUBNO, TOVANEDATE, FILEPATH, "
    "INETPATH, FILENAME, KEY1, KEY2, KEY3, KEY4, KEY5, KEY6, KEY7, KEY8 ) "
    "VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )";

// The order here must match the column list of insertSql: the two numbers, the date, the three
// file columns, then KEY1 to KEY8.
IndexParams insertParams(const IndexRow& row) {
    IndexParams p{qint64(row.patientNo),
                  qint64(row.volumeNo),
                  columnBytes(IndexColumn::TovaneDate, row.tovaneDate),
                  columnBytes(IndexColumn::FilePath, row.filePath),
                  columnBytes(IndexColumn::InetPath, row.inetPath),
                  columnBytes(IndexColumn::FileName, row.fileName)};
    for (int n = 1; n <= keyCount; ++n)
        p.emplace_back(columnBytes(keyColumn(n), row.keys[n - 1]));
    return p;
}

// The value one column takes in an UPDATE. Key columns are reached by their distance from Key1, so
// Key3 reads row.keys[2]; this holds only while the eight key columns follow Key1 in order.
IndexValue columnValue(const IndexRow& row, IndexColumn column) {
    switch (column) {
    case IndexColumn::TovaneNo:
        return qint64(row.patientNo);
    case IndexColumn::TovaneSubNo:
        return qint64(row.volumeNo);
    case IndexColumn::TovaneDate:
        return columnBytes(column, row.tovaneDate);
    case IndexColumn::FilePath:
        return columnBytes(column, row.filePath);
    case IndexColumn::InetPath:
        return columnBytes(column, row.inetPath);
    case IndexColumn::FileName:
        return columnBytes(column, row.fileName);
    default:
        return columnBytes(column, row.keys[size_t(int(column) - int(IndexColumn::Key1))]);
    }
}

} // namespace

// --- IndexCursor ------------------------------------------------------------------------

IndexCursor::IndexCursor(std::unique_ptr<IndexRows> rows) : rows_(std::move(rows)) {}

// stored, number, text and row may be called only after next() has returned true, since the column
// map is filled on the first row.
bool IndexCursor::next() {
    if (!rows_->next())
        return false;
    // The server names the columns only with the first row.
    if (!named_) {
        // All 14 IndexColumns are looked up by name, so a result missing any of them fails at its
        // first row, not halfway through a decode.
        for (size_t c = 0; c < columns_.size(); ++c) {
            columns_[c] = rows_->columnIndex(columnName(IndexColumn(c)));
            if (columns_[c] < 0)
                throw IndexError(std::string("no such column: ") + columnName(IndexColumn(c)));
        }
        named_ = true;
    }
    return true;
}

QByteArrayView IndexCursor::stored(IndexColumn column) const {
    return rows_->text(columns_[size_t(column)]);
}

qint64 IndexCursor::number(IndexColumn column) const {
    return rows_->number(columns_[size_t(column)]);
}

QString IndexCursor::text(IndexColumn column) const {
    return decodeIndexText(stored(column));
}

// rowId is left as IndexRow sets it by default; only readRowsWithIds fills it.
IndexRow IndexCursor::row() const {
    IndexRow row;
    row.patientNo = int(number(IndexColumn::TovaneNo));
    row.volumeNo = int(number(IndexColumn::TovaneSubNo));
    row.tovaneDate = text(IndexColumn::TovaneDate);
    row.filePath = text(IndexColumn::FilePath);
    row.inetPath = text(IndexColumn::InetPath);
    row.fileName = text(IndexColumn::FileName);
    for (int n = 1; n <= keyCount; ++n)
        row.keys[n - 1] = text(keyColumn(n));
    return row;
}

// --- ChartIndex -------------------------------------------------------------------------

void ChartIndex::open(const QString& path) {
    close();
    engine_ = std::make_unique<SqliteEngine>(path);
}

void ChartIndex::openServer(const QString& connection) {
    close();
    try {
        engine_ = std::make_unique<PgEngine>(connection);
    } catch (const IndexError&) {
        throw;
    } catch (const std::exception& e) {
        // libpq could not be loaded, or lacks a function: a failed connection like any other.
        throw IndexError(std::string(e.what()));
    }
}

void ChartIndex::openIndexDb(const QString& indexDb, const QString& file) {
    // A value of only blanks also means the SQLite file.
    if (indexDb.trimmed().isEmpty())
        open(file);
    else
        openServer(indexDb);
}

void ChartIndex::close() {
    engine_.reset();
}

IndexEngine& ChartIndex::engine() const {
    // Every statement goes through here, so every function that uses the engine throws IndexError
    // while the index is closed.
    if (!engine_)
        throw IndexError(std::string("the index is not open"));
    return *engine_;
}

IndexEngineKind ChartIndex::engineKind() const {
    return engine().kind();
}

SqliteDatabase& ChartIndex::database() {
    // When the index is closed engine_ is null, so the cast fails and the same error is thrown.
    auto* sqlite = dynamic_cast<SqliteEngine*>(engine_.get());
    if (!sqlite)
        throw IndexError(std::string("the index is not an open SQLite file"));
    return sqlite->database();
}

std::vector<IndexRow> ChartIndex::readRows(const std::string& sql, const IndexParams& params) {
    IndexCursor cursor(engine().query(sql, params));
    std::vector<IndexRow> rows;
    while (cursor.next())
        rows.push_back(cursor.row());
    return rows;
}

std::vector<IndexRow> ChartIndex::readRowsWithIds(const std::string& sql,
                                                  const IndexParams& params) {
    // A reference is kept before the source moves into the cursor: the cursor still owns the
    // object, and the raw reference reads the extra row id column that IndexCursor does not map.
    std::unique_ptr<IndexRows> source = engine().query(sql, params);
    IndexRows& raw = *source;
    IndexCursor cursor(std::move(source));
    std::vector<IndexRow> rows;
    int idColumn = -1;
    while (cursor.next()) {
        // The column is looked up after the first next(), because names are known only once a row
        // is read.
        if (idColumn < 0)
            idColumn = raw.columnIndex("TOVANE_ROW_ID");
        rows.push_back(cursor.row());
        rows.back().rowId = raw.number(idColumn);
    }
    return rows;
}

std::vector<IndexRow> ChartIndex::patientVolumes(int patientNo) {
    return readRows("SELECT * FROM PDF_PATH WHERE TOVANENO = ? ORDER BY TOVANESUBNO ASC",
                    {qint64(patientNo)});
}

// Ordered by row id, so with duplicate rows the one filed first comes first.
std::vector<IndexRow> ChartIndex::volumeRows(int patientNo, int volumeNo) {
    return readRows("SELECT * FROM PDF_PATH WHERE ( TOVANENO = ? ) AND ( TOVANESUBNO = ? ) "
                    "ORDER BY " +
                        std::string(engine().rowIdColumn()),
                    {qint64(patientNo), qint64(volumeNo)});
}

void ChartIndex::deleteVolume(int patientNo, int volumeNo) {
    engine().exec("DELETE FROM PDF_PATH WHERE ( TOVANENO = ? ) AND ( TOVANESUBNO = ? )",
                  {qint64(patientNo), qint64(volumeNo)});
}

qint64 ChartIndex::insertRow(const IndexRow& row) {
    return engine().insert(insertSql, insertParams(row));
}

// The parameters follow the placeholders: date, KEY1 to KEY8, then the two numbers of the WHERE
// clause.
int ChartIndex::updateVolumeRow(const IndexRow& row) {
    IndexParams p{columnBytes(IndexColumn::TovaneDate, row.tovaneDate)};
    for (int n = 1; n <= keyCount; ++n)
        p.emplace_back(columnBytes(keyColumn(n), row.keys[n - 1]));
    p.emplace_back(qint64(row.patientNo));
    p.emplace_back(qint64(row.volumeNo));
    return engine().exec(
        std::string("UPDATE PDF_PATH SET TOVANEDATE = ?, KEY1 = ?, KEY2 = ?, KEY3 = ?, "
                    "KEY4 = ?, KEY5 = ?, KEY6 = ?, KEY7 = ?, KEY8 = ?") +
            engine().updateExtra() + " WHERE TOVANENO = ? AND TOVANESUBNO = ?",
        p);
}

qint64 ChartIndex::insertVolume(const IndexRow& row) {
    // If insertRow throws, commit is never reached and the transaction ends without it.
    IndexTransaction transaction(engine(), true);
    const qint64 rowId = insertRow(row);
    transaction.commit();
    return rowId;
}

int ChartIndex::updateVolume(const IndexRow& row) {
    IndexTransaction transaction(engine(), true);
    const int changed = updateVolumeRow(row);
    transaction.commit();
    return changed;
}

std::vector<IndexRow> ChartIndex::searchKeys(const IndexKeys& keys) {
    IndexCursor cursor = keySearch(keys);
    std::vector<IndexRow> rows;
    while (cursor.next())
        rows.push_back(cursor.row());
    return rows;
}

IndexCursor ChartIndex::keySearch(const IndexKeys& keys) {
    std::string sql;
    IndexParams values;
    for (int n = 1; n <= keyCount; ++n) {
        // An empty key adds no condition. For example, keys with only KEY2 and KEY5 set give
        // "<cond KEY2> and <cond KEY5>" with two parameters.
        if (keys[n - 1].isEmpty())
            continue;
        if (!values.empty())
            sql += " and ";
        const QByteArray keyword = encodeIndexText(keys[n - 1]);
        // The letter test runs on the text as it will be stored, after the code page round trip. A
        // full-width "Ａ" is outside 'A' to 'Z', so a keyword made only of such letters asks for an
        // exact match.
        const QString stored = decodeIndexText(keyword);
        const bool letters = std::any_of(stored.begin(), stored.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        });
        sql += engine().containsCondition(columnName(keyColumn(n)), letters);
        values.emplace_back(keyword);
    }
    // With no condition the statement would return the whole table, so an all-empty search is
    // refused.
    if (values.empty())
        throw std::invalid_argument("no search keyword");
    return IndexCursor(engine().rowsInIdOrder(sql, values));
}

std::vector<IndexRow> ChartIndex::patientRows(int patientNo) {
    return readRows("SELECT * FROM PDF_PATH WHERE TOVANENO = ? ORDER BY " +
                        std::string(engine().rowIdColumn()),
                    {qint64(patientNo)});
}

std::vector<IndexRow> ChartIndex::rowsWithFileName(const QString& fileName) {
    const QByteArray bytes = encodeIndexText(fileName);
    // A name that code page 932 cannot hold was never stored as such; its "?" stand-ins
    // must not match a stored name that really has "?" there.
    if (decodeIndexText(bytes) != fileName)
        return {};
    // The comparison is on the encoded bytes, so it is exact byte for byte.
    return readRows("SELECT * FROM PDF_PATH WHERE FILENAME = ? ORDER BY " +
                        std::string(engine().rowIdColumn()),
                    {bytes});
}

void ChartIndex::readFileLocations(
    const std::function<bool(QByteArrayView name, QByteArrayView path)>& row) {
    // Columns are read by position (0 is FILENAME, 1 is FILEPATH, as the SELECT orders them). The
    // bytes are passed undecoded, and the statement is released when `rows` goes out of scope,
    // also after an early stop.
    std::unique_ptr<IndexRows> rows = engine().query(
        "SELECT FILENAME, FILEPATH FROM PDF_PATH ORDER BY " + std::string(engine().rowIdColumn()),
        {});
    while (rows->next())
        if (!row(rows->text(0), rows->text(1)))
            return;
}

std::vector<IndexRow> ChartIndex::patientRange(int from, int to) {
    IndexCursor cursor = rangeCursor(from, to);
    std::vector<IndexRow> rows;
    while (cursor.next())
        rows.push_back(cursor.row());
    return rows;
}

IndexCursor ChartIndex::rangeCursor(int from, int to) {
    // Both bounds are inclusive; from greater than to gives no rows.
    return IndexCursor(
        engine().rowsInIdOrder("TOVANENO >= ? and TOVANENO <= ?", {qint64(from), qint64(to)}));
}

void ChartIndex::vacuum() {
    engine().vacuum();
}

std::vector<IndexRow> ChartIndex::allRows() {
    const std::string id = engine().rowIdColumn();
    // The row id column is aliased so that readRowsWithIds finds it under one name on both
    // engines.
    return readRowsWithIds("SELECT " + id + " AS TOVANE_ROW_ID, * FROM PDF_PATH ORDER BY " + id,
                           {});
}

std::vector<qint64> ChartIndex::allRowIds() {
    const std::string id = engine().rowIdColumn();
    std::unique_ptr<IndexRows> rows =
        engine().query("SELECT " + id + " FROM PDF_PATH ORDER BY " + id, {});
    std::vector<qint64> ids;
    // Column 0 is the only column selected, the row id.
    while (rows->next())
        ids.push_back(rows->number(0));
    return ids;
}

std::vector<IndexRow> ChartIndex::rowsBetween(qint64 first, qint64 last) {
    const std::string id = engine().rowIdColumn();
    // Inclusive on both ends, so a block of row ids 101 to 200 reads every row in it that still
    // exists.
    return readRowsWithIds("SELECT " + id + " AS TOVANE_ROW_ID, * FROM PDF_PATH WHERE " + id +
                               " >= ? AND " + id + " <= ? ORDER BY " + id,
                           {first, last});
}

int ChartIndex::updateRow(qint64 rowId, const IndexRow& row,
                          const std::vector<IndexColumn>& columns) {
    // This returns before engine() is called, so an empty list gives 0 even while the index is
    // closed.
    if (columns.empty())
        return 0;
    // The column names come from our own table of names, never from input.
    std::string sql = "UPDATE PDF_PATH SET ";
    IndexParams p;
    for (size_t i = 0; i < columns.size(); ++i) {
        // For example, columns {FileName, Key3} give "SET FILENAME = ?, KEY3 = ?", then the
        // engine's extra clause and the WHERE; the parameters follow in that order, ending with
        // rowId.
        sql += i ? ", " : "";
        sql += columnName(columns[i]);
        sql += " = ?";
        p.push_back(columnValue(row, columns[i]));
    }
    sql += engine().updateExtra();
    sql += std::string(" WHERE ") + engine().rowIdColumn() + " = ?";
    p.emplace_back(rowId);
    IndexTransaction transaction(engine(), true);
    const int changed = engine().exec(sql, p);
    transaction.commit();
    return changed;
}

void ChartIndex::setText(qint64 rowId, IndexColumn column, const QString& value) {
    // The number columns must go through setNumber, which binds a qint64 instead of text bytes.
    if (column == IndexColumn::TovaneNo || column == IndexColumn::TovaneSubNo)
        throw std::invalid_argument("not a text column");
    // The column name comes from our own table of names, never from input.
    engine().exec(std::string("UPDATE PDF_PATH SET ") + columnName(column) + " = ?" +
                      engine().updateExtra() + " WHERE " + engine().rowIdColumn() + " = ?",
                  {columnBytes(column, value), rowId});
}

void ChartIndex::setNumber(qint64 rowId, IndexColumn column, int value) {
    if (column != IndexColumn::TovaneNo && column != IndexColumn::TovaneSubNo)
        throw std::invalid_argument("not a number column");
    engine().exec(std::string("UPDATE PDF_PATH SET ") + columnName(column) + " = ?" +
                      engine().updateExtra() + " WHERE " + engine().rowIdColumn() + " = ?",
                  {qint64(value), rowId});
}

// A single statement with no explicit transaction; a row id that no longer exists changes nothing.
void ChartIndex::deleteRow(qint64 rowId) {
    engine().exec(std::string("DELETE FROM PDF_PATH WHERE ") + engine().rowIdColumn() + " = ?",
                  {rowId});
}
