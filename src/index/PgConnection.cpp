/*
 * Wraps one libpq connection. The constructor screens the connection string, connects with fixed
 * options and checks the server encoding. exec runs one statement with its "?" turned into
 * numbered parameters. sendRows, nextRow and finishRows stream a query one row at a time, and
 * copyIn streams COPY text. conn_, inTransaction_ and readingRows_ are shared by all of these:
 * ensureOpen reads them before every statement, and every failure becomes an IndexError.
 */
#include "index/PgConnection.h"

#include "pq/PQLibrary.h"

#include <QRegularExpression>

namespace {

PQLibrary& pq() {
    return PQLibrary::standard();
}

// libpq's own messages come in the language of the locale.
QString libpqMessage(const char* text) {
    return QString::fromLocal8Bit(text ? text : "").trimmed();
}

// A message from the server is in the connection's encoding, UTF-8; one that libpq made up
// itself (the connection was lost, say) carries no server severity.
QString resultMessage(const PGresult* result) {
    const char* message = pq().PQresultErrorMessage()(result);
    if (pq().PQresultErrorField()(result, PG_DIAG_SEVERITY_NONLOCALIZED))
        return QString::fromUtf8(message ? message : "").trimmed();
    return libpqMessage(message);
}

IndexError::Kind kindOf(const PGresult* result) {
    // SQLSTATE 23505 is PostgreSQL's unique-violation code, which callers see as Duplicate; any
    // other state, or none, is a plain Failure.
    const char* state = pq().PQresultErrorField()(result, PG_DIAG_SQLSTATE);
    return state && std::string(state) == "23505" ? IndexError::Kind::Duplicate
                                                  : IndexError::Kind::Failure;
}

// "$1", "$2" ... for the "?" of the statement: no statement of the index holds a "?" of its own.
std::string numberParameters(const std::string& sql) {
    std::string out;
    // Numbers run left to right, so "A = ? AND B = ?" becomes "A = $1 AND B = $2".
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += '$' + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

// Holds pointers into the caller's QByteArrays, so the params vector must outlive the call. An
// absent value becomes a null pointer, which libpq sends as NULL.
struct Params {
    explicit Params(const std::vector<PgParam>& params) {
        for (const PgParam& p : params) {
            values.push_back(p ? p->constData() : nullptr);
            lengths.push_back(p ? int(p->size()) : 0);
        }
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
};

} // namespace

void PgResultClear::operator()(PGresult* result) const {
    pq().PQclear()(result);
}

bool PgConnection::isConnectionString(const QString& connection) {
    // Matches a leading keyword and "=", as in "host=db dbname=charts"; a path such as
    // "/data/index.db" does not match.
    static const QRegularExpression keyValue(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return connection.startsWith(QStringLiteral("postgresql://")) ||
           connection.startsWith(QStringLiteral("postgres://")) ||
           keyValue.match(connection).hasMatch();
}

PgConnection::PgConnection(const QString& connection) {
    const QByteArray conninfo = connection.toUtf8();
    char* parseError = nullptr;
    // Parsing before connecting lets a password be refused before anything is sent. The parse
    // error text belongs to libpq and is freed with PQfreemem.
    PQconninfoOption* options = pq().PQconninfoParse()(conninfo.constData(), &parseError);
    if (!options) {
        const QString message = libpqMessage(parseError);
        if (parseError)
            pq().PQfreemem()(parseError);
        throw IndexError(message);
    }
    bool password = false;
    // The option array ends at a null keyword; a password key with an empty value is not refused.
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            password = true;
    pq().PQconninfoFree()(options);
    if (password)
        throw IndexError(std::string("the connection string holds a password; keep it in the "
                                     "password file (~/.pgpass or PGPASSFILE) instead"));

    // The first entry is the whole connection string; the entries after it take precedence.
    const std::string timeout = "-c statement_timeout=" + std::to_string(statementTimeoutMs);
    const char* keys[] = {"dbname",           "client_encoding",
                          "connect_timeout",  "keepalives",
                          "keepalives_idle",  "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout",
                          "options",          nullptr};
    const char* values[] = {conninfo.constData(), "UTF8", "10", "1", "10", "5", "2", "20000",
                            timeout.c_str(),      nullptr};
    // The final 1 (expand_dbname) makes libpq read the dbname value as a whole connection string.
    conn_ = pq().PQconnectdbParams()(keys, values, 1);
    if (!conn_ || pq().PQstatus()(conn_) != CONNECTION_OK)
        failConnection();
    const char* encoding = pq().PQparameterStatus()(conn_, "server_encoding");
    // The destructor does not run when a constructor throws, so the connection is finished here by
    // hand.
    if (!encoding || std::string(encoding) != "UTF8") {
        const std::string name = encoding ? encoding : "unknown";
        pq().PQfinish()(conn_);
        conn_ = nullptr;
        throw IndexError("the database's encoding is " + name + ", not UTF8");
    }
}

PgConnection::~PgConnection() {
    if (conn_)
        pq().PQfinish()(conn_);
}

void PgConnection::failConnection() {
    // A null conn_ means PQconnectdbParams could not even allocate a connection.
    const QString message = libpqMessage(conn_ ? pq().PQerrorMessage()(conn_) : "out of memory");
    if (conn_)
        pq().PQfinish()(conn_);
    conn_ = nullptr;
    throw IndexError(message);
}

void PgConnection::ensureOpen() {
    if (!conn_)
        throw IndexError(std::string("the index is not connected"));
    if (readingRows_)
        throw IndexError(std::string("another statement is still reading rows"));
    // Inside a transaction a dropped connection is not reset, so the statement fails instead of
    // running in a fresh session outside the transaction.
    if (pq().PQstatus()(conn_) == CONNECTION_OK || inTransaction_)
        return;
    pq().PQreset()(conn_);
    if (pq().PQstatus()(conn_) != CONNECTION_OK)
        throw IndexError(libpqMessage(pq().PQerrorMessage()(conn_)));
}

PgResult PgConnection::check(PGresult* raw, bool rowsExpected) {
    PgResult result(raw);
    if (!result)
        throw IndexError(libpqMessage(pq().PQerrorMessage()(conn_)));
    // COMMAND_OK, COPY_IN, TUPLES_OK and EMPTY_QUERY pass. SINGLE_TUPLE passes only when rows are
    // expected. Anything else throws, carrying its SQLSTATE kind.
    const ExecStatusType status = pq().PQresultStatus()(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_COPY_IN ||
        (rowsExpected && (status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE)))
        return result;
    if (status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return result;
    throw IndexError(resultMessage(result.get()), kindOf(result.get()));
}

PgResult PgConnection::exec(const std::string& sql, const std::vector<PgParam>& params) {
    ensureOpen();
    const Params p(params);
    const std::string text = numberParameters(sql);
    return check(pq().PQexecParams()(conn_, text.c_str(), int(params.size()), nullptr,
                                     p.values.data(), p.lengths.data(), nullptr, 0),
                 true);
}

void PgConnection::sendRows(const std::string& sql, const std::vector<PgParam>& params) {
    ensureOpen();
    const Params p(params);
    const std::string text = numberParameters(sql);
    if (!pq().PQsendQueryParams()(conn_, text.c_str(), int(params.size()), nullptr, p.values.data(),
                                  p.lengths.data(), nullptr, 0))
        throw IndexError(libpqMessage(pq().PQerrorMessage()(conn_)));
    // Set before asking for single-row mode, so that finishRows will drain the query already sent
    // if that request is refused.
    readingRows_ = true;
    if (!pq().PQsetSingleRowMode()(conn_)) {
        finishRows();
        throw IndexError(std::string("single-row mode refused"));
    }
}

PgResult PgConnection::nextRow() {
    if (!readingRows_)
        return nullptr;
    PgResult result(pq().PQgetResult()(conn_));
    // Each row arrives as its own SINGLE_TUPLE result; a final TUPLES_OK with no rows marks the
    // end.
    if (result && pq().PQresultStatus()(result.get()) == PGRES_SINGLE_TUPLE)
        return result;
    // The end (a result of no rows) or a failure; the query is over either way.
    PgResult failure;
    if (result && pq().PQresultStatus()(result.get()) != PGRES_TUPLES_OK)
        failure = std::move(result);
    // Results are drained to null so that the connection can take the next statement.
    while (PGresult* rest = pq().PQgetResult()(conn_))
        pq().PQclear()(rest);
    readingRows_ = false;
    if (failure)
        throw IndexError(resultMessage(failure.get()), kindOf(failure.get()));
    return nullptr;
}

void PgConnection::finishRows() {
    if (!readingRows_)
        return;
    // Cancelling is best effort and its error text is ignored; draining below still waits for the
    // server to end the query.
    if (PGcancel* cancel = pq().PQgetCancel()(conn_)) {
        char error[256];
        pq().PQcancel()(cancel, error, sizeof error);
        pq().PQfreeCancel()(cancel);
    }
    while (PGresult* rest = pq().PQgetResult()(conn_))
        pq().PQclear()(rest);
    readingRows_ = false;
}

void PgConnection::copyIn(
    const std::string& sql,
    const std::function<void(const std::function<void(const QByteArray&)>&)>& write) {
    // exec accepts the COPY_IN status, leaving the connection ready for data.
    exec(sql);
    auto send = [this](const QByteArray& chunk) {
        if (pq().PQputCopyData()(conn_, chunk.constData(), int(chunk.size())) != 1)
            throw IndexError(libpqMessage(pq().PQerrorMessage()(conn_)));
    };
    try {
        write(send);
    } catch (...) {
        pq().PQputCopyEnd()(conn_, "copy abandoned");
        while (PGresult* rest = pq().PQgetResult()(conn_))
            pq().PQclear()(rest);
        throw;
    }
    if (pq().PQputCopyEnd()(conn_, nullptr) != 1)
        throw IndexError(libpqMessage(pq().PQerrorMessage()(conn_)));
    // The first result carries the COPY's outcome; later ones are cleared before it is checked.
    PgResult result(pq().PQgetResult()(conn_));
    while (PGresult* rest = pq().PQgetResult()(conn_))
        pq().PQclear()(rest);
    check(result.release(), false);
}

void PgConnection::begin() {
    exec("BEGIN");
    inTransaction_ = true;
}

void PgConnection::commit() {
    // inTransaction_ stays set while COMMIT runs, so that a lost connection is not reopened
    // for it: a COMMIT on a new connection would report success for nothing.
    PgResult result;
    try {
        result = exec("COMMIT");
    } catch (...) {
        inTransaction_ = false;
        throw;
    }
    inTransaction_ = false;
    // A transaction in which a statement failed ends with a rollback, reported as success.
    const char* status = pq().PQcmdStatus()(result.get());
    if (!status || std::string(status) != "COMMIT")
        throw IndexError(std::string("the transaction was rolled back"));
}

void PgConnection::rollback() noexcept {
    if (!inTransaction_)
        return;
    // The flag is cleared first so that exec does not refuse to reopen. ROLLBACK is skipped while
    // rows are streaming, since ensureOpen would throw.
    inTransaction_ = false;
    try {
        if (conn_ && pq().PQstatus()(conn_) == CONNECTION_OK && !readingRows_)
            exec("ROLLBACK");
    } catch (...) {
        // A connection that failed has ended the transaction on the server already.
    }
}

QByteArrayView PgConnection::value(const PGresult* result, int row, int column) {
    // The view points into the result's memory and is valid only while that PGresult lives.
    return QByteArrayView(pq().PQgetvalue()(result, row, column),
                          pq().PQgetlength()(result, row, column));
}

bool PgConnection::isNull(const PGresult* result, int row, int column) {
    return pq().PQgetisnull()(result, row, column) != 0;
}
