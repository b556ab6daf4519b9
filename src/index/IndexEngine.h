#pragma once
// What the chart index needs of the database that holds it: statements with bound parameters,
// rows read one at a time, transactions. One implementation over an SQLite file, one over a
// PostgreSQL server. Statements are written with "?" for each parameter, in order.
//
// Texts cross this boundary as code page 932 bytes, in both directions, whatever the engine
// stores: the index is defined by what the SQLite file would hold. Every failure throws
// IndexError with the engine's message.

#include "index/IndexError.h"

#include <QByteArray>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A bound value: NULL, a number, or a text as code page 932 bytes.
using IndexValue = std::variant<std::monostate, qint64, QByteArray>;
using IndexParams = std::vector<IndexValue>;

// The rows of one running statement.
class IndexRows {
public:
    virtual ~IndexRows() = default;
    // Steps to the next row: false at the end.
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    // The column's name in upper case.
    virtual QByteArray columnName(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // The column as code page 932 bytes (a number as its decimal text); valid until next().
    virtual QByteArrayView text(int column) const = 0;
    virtual qint64 number(int column) const = 0;

    // The column named `name` (any letter case); -1 when the statement has none.
    int columnIndex(const char* name) const;
};

enum class IndexEngineKind { Sqlite, PostgreSql };

class IndexEngine {
public:
    virtual ~IndexEngine() = default;
    virtual IndexEngineKind kind() const = 0;

    virtual std::unique_ptr<IndexRows> query(const std::string& sql, const IndexParams& params) = 0;
    // The whole rows of PDF_PATH that meet `condition`, in row id order: a search whose first
    // rows are shown while the rest is still being read. By default one query.
    virtual std::unique_ptr<IndexRows> rowsInIdOrder(const std::string& condition,
                                                     const IndexParams& params);
    // Runs a statement that returns no rows; the number of rows it changed.
    virtual int exec(const std::string& sql, const IndexParams& params) = 0;
    // Runs an insert of one row into PDF_PATH; the new row's row id.
    virtual qint64 insert(const std::string& sql, const IndexParams& params) = 0;

    // A transaction. `write`: one that will write, which on SQLite takes the write lock at
    // once so that what it reads stays true until it commits.
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    // Never throws; harmless without a transaction.
    virtual void rollback() noexcept = 0;

    virtual void vacuum() = 0;

    // The dialect. The column that holds the row id.
    virtual const char* rowIdColumn() const = 0;
    // The condition "column contains the parameter": single-byte letters without regard to
    // case, every other character exactly, "%" and "_" as wildcards, no escape character.
    // `letters`: the parameter holds a single-byte letter (without one, case cannot matter).
    virtual std::string containsCondition(const char* column, bool letters) const = 0;
    // What an UPDATE of PDF_PATH sets besides its columns ("" or ", ROW_VERSION = ...").
    virtual const char* updateExtra() const = 0;
    // What a read that decides a write appends to lock the rows it read ("" or " FOR UPDATE").
    virtual const char* lockRows() const = 0;
};

// A transaction that rolls back unless committed.
class IndexTransaction {
public:
    IndexTransaction(IndexEngine& engine, bool write) : engine_(engine) { engine_.begin(write); }
    ~IndexTransaction() {
        if (open_)
            engine_.rollback();
    }
    IndexTransaction(const IndexTransaction&) = delete;
    IndexTransaction& operator=(const IndexTransaction&) = delete;
    // A failed commit leaves the transaction to the destructor's rollback.
    void commit() {
        engine_.commit();
        open_ = false;
    }
    void rollback() {
        open_ = false;
        engine_.rollback();
    }

private:
    IndexEngine& engine_;
    bool open_ = true;
};
