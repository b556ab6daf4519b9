#pragma once
// Moving a chart index between an SQLite file and a PostgreSQL server: the work of the
// command-line tool tovane-index. A target is an SQLite file path or a PostgreSQL connection
// string or URI (see PgConnection::isConnectionString).
//
// Each function writes what it reports to `out` (results) and `err` (refusals, problems), as
// UTF-8 lines, and returns the process's exit code.

#include <QString>
#include <functional>
#include <iosfwd>

struct TransferOptions {
    bool replace = false;      // copy: replace the rows of a target that holds some
    bool intoExisting = false; // init: create the tables in a database that holds others
    // Called now and then during a copy with the rows written so far.
    std::function<void(qint64 rows)> progress;
};

// Creates the server's tables. Exit 0, or 1 with the reason.
int initIndex(const QString& target, const TransferOptions& options, std::ostream& out,
              std::ostream& err);
// Copies the 14 columns and the row id of every row from `from` to `to`, in one transaction
// on each side, refusing values that cannot be carried unchanged. Exit 0, or 1 with the
// reasons (each refused row by patient, volume and column).
int copyIndex(const QString& from, const QString& to, const TransferOptions& options,
              std::ostream& out, std::ostream& err);
// Compares the 14 columns row by row. Exit 0 when identical, 1 when they differ (listing the
// first 20 differences), 2 when the targets cannot be compared.
int verifyIndexes(const QString& a, const QString& b, std::ostream& out, std::ostream& err);
// The engine, the row count and the schema version. Exit 0, or 2.
int indexInfo(const QString& target, std::ostream& out, std::ostream& err);
