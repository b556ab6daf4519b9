#pragma once
// One connection to the PostgreSQL server that holds the chart index, over libpq loaded on
// first use (pq/PQLibrary.h). Texts go to and come from the server as UTF-8.
//
// The connection string (a libpq "key=value" string or a postgresql:// URI) may not hold a
// password: it comes from libpq's password file or from the server's peer or certificate
// authentication. The connection adds client_encoding=UTF8, connect_timeout=10 and TCP
// keepalives, and runs every statement under a 10 s statement timeout, so that a server that
// has gone away never holds the caller for long. The connection string never appears in a
// message.
//
// Every failure throws IndexError: the server's message decoded as UTF-8, libpq's own by the
// locale.

#include "index/IndexError.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PgResultClear {
    void operator()(PGresult* result) const;
};
using PgResult = std::unique_ptr<PGresult, PgResultClear>;

// A parameter as the server takes it: UTF-8 text, or NULL.
using PgParam = std::optional<QByteArray>;

class PgConnection {
public:
    static constexpr int statementTimeoutMs = 10000;

    // Connects. Refuses a string that holds a password and a database whose server_encoding
    // is not UTF8.
    explicit PgConnection(const QString& connection);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement ("$1" ... for the parameters) and returns its result; throws when it
    // fails. A connection the server dropped is reopened once before the statement, never
    // inside a transaction.
    PgResult exec(const std::string& sql, const std::vector<PgParam>& params = {});
    // Sends a query whose rows are then read one at a time with nextRow(); nothing else may
    // run on the connection until nextRow() has returned null or finishRows() was called.
    void sendRows(const std::string& sql, const std::vector<PgParam>& params);
    // The next row (a result of one row), or null at the end.
    PgResult nextRow();
    // Ends a query sent with sendRows() early: asks the server to stop and reads what is left.
    void finishRows();

    // COPY ... FROM STDIN: `write` is called with a function that sends a chunk of COPY text.
    void copyIn(const std::string& sql,
                const std::function<void(const std::function<void(const QByteArray&)>&)>& write);

    void begin();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return inTransaction_; }

    // The text of row `row`, column `column` of a result, and whether it is NULL.
    static QByteArrayView value(const PGresult* result, int row, int column);
    static bool isNull(const PGresult* result, int row, int column);

    // True when `connection` names a server (a postgresql:// URI or a "key=value" string)
    // rather than a file.
    static bool isConnectionString(const QString& connection);

private:
    void ensureOpen();
    PgResult check(PGresult* result, bool rowsExpected);
    [[noreturn]] void failConnection();

    PGconn* conn_ = nullptr;
    bool inTransaction_ = false;
    bool readingRows_ = false;
};
