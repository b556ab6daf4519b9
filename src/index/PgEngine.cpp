#include "index/PgEngine.h"

#include "core/Cp932.h"
#include "index/PgSchema.h"
#include "pq/PQLibrary.h"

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

std::string PgEngine::containsCondition(const char* column) const {
    // Under "C" ILIKE folds only the single-byte letters; under any other collation it would
    // fold full-width and Greek letters too. No escape character: with PostgreSQL's default
    // "\" the keywords "\" and "¥" (the same character in code page 932) would find other rows.
    return std::string(column) + " COLLATE \"C\" ILIKE '%' || ? || '%' ESCAPE ''";
}
