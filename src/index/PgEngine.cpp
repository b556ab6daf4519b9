#include "index/PgEngine.h"

#include "core/Cp932.h"
#include "index/PgSchema.h"
#include "pq/PQLibrary.h"

#include <limits>

namespace {

bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The rows of a query read in single-row mode: each arrives as the server sends it, so the
// first screen of a long result is shown before the server has found the last row.
class PgRows : public IndexRows {
public:
    PgRows(PgConnection& connection, const std::string& sql, const IndexParams& params)
        : connection_(connection) {
        connection_.sendRows(sql, PgEngine::serverParams(params));
        // The column names come with the first row; without one, there is nothing to read.
        row_ = connection_.nextRow();
        pending_ = row_ != nullptr;
        if (row_)
            readNames();
    }
    ~PgRows() override { connection_.finishRows(); }

    bool next() override {
        if (pending_) {
            pending_ = false;
            return true;
        }
        if (!row_)
            return false;
        row_ = connection_.nextRow();
        texts_.assign(texts_.size(), std::nullopt);
        return row_ != nullptr;
    }
    int columnCount() const override { return int(names_.size()); }
    QByteArray columnName(int column) const override { return names_[size_t(column)]; }
    bool isNull(int column) const override { return PgConnection::isNull(row_.get(), 0, column); }
    QByteArrayView text(int column) const override {
        std::optional<QByteArray>& text = texts_[size_t(column)];
        if (!text)
            text = PgEngine::fromServer(PgConnection::value(row_.get(), 0, column));
        return *text;
    }
    qint64 number(int column) const override {
        return PgConnection::value(row_.get(), 0, column).toLongLong();
    }

private:
    void readNames() {
        const int count = PQLibrary::standard().PQnfields()(row_.get());
        for (int i = 0; i < count; ++i)
            names_.push_back(QByteArray(PQLibrary::standard().PQfname()(row_.get(), i)).toUpper());
        texts_.assign(names_.size(), std::nullopt);
    }

    PgConnection& connection_;
    PgResult row_;
    bool pending_ = false;
    std::vector<QByteArray> names_;
    mutable std::vector<std::optional<QByteArray>> texts_;
};

// The rows of PDF_PATH that meet a condition, in ROW_ID order, read in slices: each slice is
// one complete statement "... AND ROW_ID > last ORDER BY ROW_ID LIMIT n", so no statement stays
// open between two reads of the caller, and the first slice comes at once. Slices grow from a
// screenful to a few thousand rows.
class PgSlicedRows : public IndexRows {
public:
    PgSlicedRows(PgConnection& connection, const std::string& condition, const IndexParams& params)
        : connection_(connection), sql_("SELECT * FROM PDF_PATH WHERE ( " + condition +
                                        " ) AND ROW_ID > ? ORDER BY ROW_ID LIMIT ?"),
          params_(PgEngine::serverParams(params)) {
        params_.emplace_back();
        params_.emplace_back();
        fetch(std::numeric_limits<qint64>::min());
    }

    bool next() override {
        ++row_;
        texts_.assign(texts_.size(), std::nullopt);
        if (row_ < rows_)
            return true;
        if (rows_ < limit_)
            return false; // the last slice was not full: nothing is left
        const qint64 last = PgConnection::value(slice_.get(), rows_ - 1, idColumn_).toLongLong();
        limit_ = std::min(limit_ * 4, maxSlice);
        fetch(last);
        ++row_;
        return row_ < rows_;
    }
    int columnCount() const override { return int(names_.size()); }
    QByteArray columnName(int column) const override { return names_[size_t(column)]; }
    bool isNull(int column) const override {
        return PgConnection::isNull(slice_.get(), row_, column);
    }
    QByteArrayView text(int column) const override {
        std::optional<QByteArray>& text = texts_[size_t(column)];
        if (!text)
            text = PgEngine::fromServer(PgConnection::value(slice_.get(), row_, column));
        return *text;
    }
    qint64 number(int column) const override {
        return PgConnection::value(slice_.get(), row_, column).toLongLong();
    }

private:
    static constexpr int firstSlice = 64;
    static constexpr int maxSlice = 4096;

    void fetch(qint64 after) {
        params_[params_.size() - 2] = QByteArray::number(after);
        params_[params_.size() - 1] = QByteArray::number(limit_);
        slice_ = connection_.exec(sql_, params_);
        rows_ = PQLibrary::standard().PQntuples()(slice_.get());
        row_ = -1;
        if (names_.empty()) {
            const int count = PQLibrary::standard().PQnfields()(slice_.get());
            for (int i = 0; i < count; ++i)
                names_.push_back(
                    QByteArray(PQLibrary::standard().PQfname()(slice_.get(), i)).toUpper());
            texts_.assign(names_.size(), std::nullopt);
            idColumn_ = columnIndex("ROW_ID");
        }
    }

    PgConnection& connection_;
    const std::string sql_;
    std::vector<PgParam> params_;
    PgResult slice_;
    int limit_ = firstSlice;
    int rows_ = 0;
    int row_ = -1;
    int idColumn_ = -1;
    std::vector<QByteArray> names_;
    mutable std::vector<std::optional<QByteArray>> texts_;
};

} // namespace

QByteArray PgEngine::toServer(const QByteArray& cp932) {
    return isAscii(cp932) ? cp932 : fromCp932(cp932).toUtf8();
}

QByteArray PgEngine::fromServer(QByteArrayView utf8) {
    return isAscii(utf8) ? utf8.toByteArray() : toCp932(QString::fromUtf8(utf8));
}

std::vector<PgParam> PgEngine::serverParams(const IndexParams& params) {
    std::vector<PgParam> out;
    out.reserve(params.size());
    for (const IndexValue& value : params) {
        if (const auto* number = std::get_if<qint64>(&value))
            out.emplace_back(QByteArray::number(*number));
        else if (const auto* text = std::get_if<QByteArray>(&value))
            out.emplace_back(toServer(*text));
        else
            out.emplace_back(std::nullopt);
    }
    return out;
}

PgEngine::PgEngine(const QString& connection) : connection_(connection) {
    checkPgSchema(connection_);
}

std::unique_ptr<IndexRows> PgEngine::query(const std::string& sql, const IndexParams& params) {
    return std::make_unique<PgRows>(connection_, sql, params);
}

std::unique_ptr<IndexRows> PgEngine::rowsInIdOrder(const std::string& condition,
                                                   const IndexParams& params) {
    return std::make_unique<PgSlicedRows>(connection_, condition, params);
}

int PgEngine::exec(const std::string& sql, const IndexParams& params) {
    PgResult result = connection_.exec(sql, serverParams(params));
    const char* changed = PQLibrary::standard().PQcmdTuples()(result.get());
    return changed ? std::atoi(changed) : 0;
}

qint64 PgEngine::insert(const std::string& sql, const IndexParams& params) {
    std::string returning = sql;
    while (!returning.empty() && (returning.back() == ';' || returning.back() == ' '))
        returning.pop_back();
    returning += " RETURNING ROW_ID";
    PgResult result = connection_.exec(returning, serverParams(params));
    return PgConnection::value(result.get(), 0, 0).toLongLong();
}

void PgEngine::begin(bool) {
    connection_.begin();
}

void PgEngine::commit() {
    connection_.commit();
}

void PgEngine::rollback() noexcept {
    connection_.rollback();
}

void PgEngine::vacuum() {
    connection_.exec("VACUUM (ANALYZE) PDF_PATH");
}

std::string PgEngine::containsCondition(const char* column, bool letters) const {
    // Under "C" ILIKE folds only the single-byte letters; under any other collation it would
    // fold full-width and Greek letters too. No escape character: with PostgreSQL's default
    // "\" the keywords "\" and "¥" (the same character in code page 932) would find other rows.
    // A keyword without a single-byte letter finds the same rows with LIKE, which compares
    // bytes and so reads a long table several times faster than ILIKE, which folds every row.
    return std::string(column) + " COLLATE \"C\" " + (letters ? "ILIKE" : "LIKE") +
           " '%' || ? || '%' ESCAPE ''";
}
