#include "index/SqliteEngine.h"

#include "index/Cp932Like.h"

#include <sqlite3.h>

namespace {

class SqliteRows : public IndexRows {
public:
    explicit SqliteRows(SqliteStatement statement) : statement_(std::move(statement)) {}
    bool next() override { return statement_.step(); }
    int columnCount() const override { return statement_.columnCount(); }
    QByteArray columnName(int column) const override { return statement_.columnNameAt(column); }
    bool isNull(int column) const override { return statement_.isNullAt(column); }
    QByteArrayView text(int column) const override { return statement_.textView(column); }
    qint64 number(int column) const override { return statement_.integerAt(column); }

private:
    SqliteStatement statement_;
};

} // namespace

SqliteEngine::SqliteEngine(const QString& path) : db_(path, SqliteDatabase::Mode::ReadWrite) {
    installCp932Like(db_.handle());
    // SQLite reads the file only at the first statement; look at it now, so that a file that
    // is no index fails here, at connecting, rather than at the first save or search.
    SqliteStatement table(db_, "SELECT count(*) AS N FROM sqlite_master "
                               "WHERE type = 'table' AND name = 'PDF_PATH' COLLATE NOCASE;");
    table.step();
    if (table.integer("N") == 0)
        throw SqliteError(SQLITE_ERROR, "no such table: PDF_PATH");
}

SqliteStatement SqliteEngine::prepare(const std::string& sql, const IndexParams& params) {
    SqliteStatement s(db_, sql.c_str());
    for (size_t i = 0; i < params.size(); ++i) {
        const int n = int(i) + 1;
        if (const auto* number = std::get_if<qint64>(&params[i]))
            s.bind(n, *number);
        else if (const auto* text = std::get_if<QByteArray>(&params[i]))
            s.bind(n, *text);
        else
            s.bindNull(n);
    }
    return s;
}

std::unique_ptr<IndexRows> SqliteEngine::query(const std::string& sql, const IndexParams& params) {
    return std::make_unique<SqliteRows>(prepare(sql, params));
}

int SqliteEngine::exec(const std::string& sql, const IndexParams& params) {
    prepare(sql, params).run();
    return db_.changes();
}

qint64 SqliteEngine::insert(const std::string& sql, const IndexParams& params) {
    prepare(sql, params).run();
    return db_.lastInsertRowId();
}

void SqliteEngine::begin(bool write) {
    db_.exec(write ? "begin immediate transaction" : "begin transaction");
}

void SqliteEngine::commit() {
    db_.exec("commit transaction");
}

void SqliteEngine::rollback() noexcept {
    try {
        if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle()))
            db_.exec("rollback transaction");
    } catch (...) {
        // A failed statement may already have ended the transaction; nothing is left to undo.
    }
}

void SqliteEngine::vacuum() {
    db_.exec("VACUUM");
}

std::string SqliteEngine::containsCondition(const char* column, bool) const {
    // LIKE is the connection's own code page 932 LIKE (see Cp932Like.h).
    return std::string(column) + " LIKE '%' || ? || '%'";
}
