/*
 * Implements the index tool's commands. init creates the server tables, copy carries a whole index
 * between an SQLite file and a PostgreSQL server in either direction, verify compares two indexes
 * row by row, and info reports engine, row count and schema. Both kinds of index are read through
 * Source, which yields Row values whose texts are still in the engine's encoding, inside one
 * consistent read transaction. Copying runs each row through convert, which collects every value
 * that would change on the way; pump writes rows only while no problem has been found, so any
 * problem refuses the copy and the target is left unchanged. Every command returns an exit status
 * and writes its messages to the given streams.
 */
#include "index/IndexTransfer.h"

#include "core/Cp932.h"
#include "index/IndexFile.h"
#include "index/IndexRow.h"
#include "index/PgConnection.h"
#include "index/PgSchema.h"
#include "index/Sqlite.h"
#include "pq/PQLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <sqlite3.h>

namespace {

constexpr int columns = 14;
constexpr size_t maxListed = 20;

// Builds the comma-separated column names in IndexColumn order, the order every statement here
// binds and reads.
std::string columnList() {
    std::string list;
    for (int c = 0; c < columns; ++c)
        list += std::string(c ? ", " : "") + columnName(IndexColumn(c));
    return list;
}

// One row as its engine stores it: texts as code page 932 bytes (SQLite) or UTF-8 (server).
struct Row {
    qint64 rowId = 0;
    std::array<QByteArray, columns> value;
    std::array<bool, columns> null{};
    // Only the two number columns can hold text: index 0 is TOVANENO and 1 is TOVANESUBNO.
    std::array<bool, 2> numberIsText{}; // an SQLite number column that holds text
};

// Quotes a value for a message, decoding it from whichever encoding its engine uses.
QString shown(const Row& row, int c, bool sqlite) {
    if (row.null[size_t(c)])
        return QStringLiteral("NULL");
    const QByteArray& v = row.value[size_t(c)];
    return QLatin1Char('"') + (sqlite ? fromCp932(v) : QString::fromUtf8(v)) + QLatin1Char('"');
}

std::string where(const Row& row) {
    return "patient " + row.value[0].toStdString() + " volume " + row.value[1].toStdString();
}

class Source {
public:
    virtual ~Source() = default;
    virtual bool next(Row& row) = 0;
    virtual bool sqlite() const = 0;
    virtual std::vector<std::string> columnNames() = 0;
    virtual qint64 count() = 0;
};

class SqliteSource : public Source {
public:
    SqliteSource(const QString& path, bool byPair)
        : db_(requireFile(path), SqliteDatabase::Mode::ReadWrite) {
        db_.exec("begin transaction"); // one read transaction: one state of the file
        // Columns 1 to 14 come after rowid, and the two typeof columns at 15 and 16 tell stored
        // integers from text in the number columns.
        const std::string sql = "SELECT rowid, " + columnList() +
                                ", typeof(TOVANENO), typeof(TOVANESUBNO) FROM PDF_PATH ORDER BY " +
                                (byPair ? "TOVANENO, TOVANESUBNO, rowid" : "rowid");
        rows_ = std::make_unique<SqliteStatement>(db_, sql.c_str());
    }
    bool next(Row& row) override {
        if (!rows_->step())
            return false;
        row.rowId = rows_->integerAt(0);
        for (int c = 0; c < columns; ++c) {
            row.null[size_t(c)] = rows_->isNullAt(c + 1);
            row.value[size_t(c)] = rows_->textView(c + 1).toByteArray();
        }
        for (int n = 0; n < 2; ++n)
            row.numberIsText[size_t(n)] =
                !row.null[size_t(n)] && rows_->typeAt(n + 1) != SQLITE_INTEGER;
        return true;
    }
    bool sqlite() const override { return true; }
    std::vector<std::string> columnNames() override {
        // Reads the file's declared columns so that pump can report any column the index does not
        // know.
        SqliteStatement s(db_, "PRAGMA table_info(PDF_PATH)");
        std::vector<std::string> names;
        while (s.step())
            names.push_back(s.text("name").toUpper().toStdString());
        return names;
    }
    qint64 count() override {
        SqliteStatement s(db_, "SELECT count(*) FROM PDF_PATH");
        s.step();
        return s.integerAt(0);
    }

private:
    // Runs in the initializer list before db_ is constructed, so a path that is not a file throws
    // first.
    static const QString& requireFile(const QString& path) {
        if (!QFileInfo(path).isFile())
            throw IndexError("no index file " + path.toStdString());
        return path;
    }
    SqliteDatabase db_;
    std::unique_ptr<SqliteStatement> rows_;
};

class PgSource : public Source {
public:
    PgSource(const QString& connection, bool byPair) : connection_(connection) {
        // The schema is checked first, and the transaction below is read-only with repeatable
        // read, so every row and column name comes from one snapshot.
        checkPgSchema(connection_);
        // Reading a whole index takes longer than the window's statements may.
        connection_.exec("SET statement_timeout = 0");
        connection_.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        PgResult names =
            connection_.exec("SELECT upper(column_name) FROM information_schema.columns "
                             "WHERE table_schema = current_schema() AND table_name = 'pdf_path'");
        for (int i = 0; i < PQLibrary::standard().PQntuples()(names.get()); ++i)
            names_.push_back(PgConnection::value(names.get(), i, 0).toByteArray().toStdString());
        // sendRows starts a streamed result that next() takes one row at a time; the destructor's
        // finishRows ends it.
        connection_.sendRows("SELECT ROW_ID, " + columnList() + " FROM PDF_PATH ORDER BY " +
                                 (byPair ? "TOVANENO, TOVANESUBNO, ROW_ID" : "ROW_ID"),
                             {});
    }
    ~PgSource() override { connection_.finishRows(); }
    bool next(Row& row) override {
        PgResult r = connection_.nextRow();
        if (!r)
            return false;
        row.rowId = PgConnection::value(r.get(), 0, 0).toLongLong();
        for (int c = 0; c < columns; ++c) {
            row.null[size_t(c)] = PgConnection::isNull(r.get(), 0, c + 1);
            row.value[size_t(c)] = PgConnection::value(r.get(), 0, c + 1).toByteArray();
        }
        row.numberIsText = {false, false};
        return true;
    }
    bool sqlite() const override { return false; }
    std::vector<std::string> columnNames() override { return names_; }
    qint64 count() override { return -1; }

private:
    PgConnection connection_;
    std::vector<std::string> names_;
};

std::unique_ptr<Source> openSource(const QString& target, bool byPair) {
    // Anything that looks like a connection string is treated as a server; everything else is
    // taken as a file path.
    if (PgConnection::isConnectionString(target))
        return std::make_unique<PgSource>(target, byPair);
    return std::make_unique<SqliteSource>(target, byPair);
}

// --- copy -------------------------------------------------------------------------------

// What cannot be carried unchanged, one line each.
struct Problems {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    bool any() const { return !lines.empty(); }
};

// Thrown after the problems are listed, so copyIndex can say nothing was copied without repeating
// a message.
class Refused : public std::exception {};

// Checks one row; its texts as the target takes them are left in `out` (code page 932 bytes
// for SQLite, UTF-8 for the server).
void convert(const Row& row, bool fromSqlite, bool toSqlite, QSet<QPair<qint64, qint64>>& pairs,
             Problems& problems, Row& out) {
    // out starts as a copy of row, so NULLs, number columns and the row id pass through unchanged.
    out = row;
    for (int n = 0; n < 2; ++n) {
        const char* name = columnName(IndexColumn(n));
        // NULL or text in TOVANENO or TOVANESUBNO is a problem, since the target stores numbers
        // there.
        if (row.null[size_t(n)])
            problems.add(where(row) + " " + name + ": NULL in a number column");
        else if (row.numberIsText[size_t(n)])
            problems.add(where(row) + " " + name + ": text in a number column (" +
                         shown(row, n, fromSqlite).toStdString() + ")");
    }
    // A value that is not a number converts to 0 here, so such rows can pair with one another.
    const QPair<qint64, qint64> pair(row.value[0].toLongLong(), row.value[1].toLongLong());
    // Only the second row of a pair is a problem; the first is not.
    if (pairs.contains(pair))
        problems.add(where(row) + ": a second row of the same patient and volume");
    pairs.insert(pair);
    for (int c = 2; c < columns; ++c) {
        if (row.null[size_t(c)])
            continue;
        const QByteArray& v = row.value[size_t(c)];
        const char* name = columnName(IndexColumn(c));
        if (fromSqlite) {
            const QString text = fromCp932(v);
            // SQLite bytes must survive a round trip through code page 932; otherwise the UTF-8
            // sent to the server would not stand for them.
            if (toCp932(text) != v) {
                problems.add(where(row) + " " + name +
                             ": bytes that code page 932 does not give "
                             "back unchanged (" +
                             v.toHex(' ').toStdString() + ")");
                continue;
            }
            if (!toSqlite)
                out.value[size_t(c)] = text.toUtf8();
        } else {
            const QString text = QString::fromUtf8(v);
            const QByteArray bytes = toCp932(text);
            // A server text must come back unchanged from its code page 932 bytes; a character
            // that became "?" fails this check.
            if (fromCp932(bytes) != text) {
                problems.add(where(row) + " " + name +
                             ": a character code page 932 does not hold (" + v.toStdString() + ")");
                continue;
            }
            if (toSqlite)
                out.value[size_t(c)] = bytes;
        }
    }
}

// Escapes backslash, tab, newline and carriage return for PostgreSQL's COPY text format, where a
// tab separates columns and a newline ends a row; a tab inside a value becomes a backslash
// followed by t.
QByteArray copyText(const QByteArray& v) {
    QByteArray out;
    out.reserve(v.size());
    for (char ch : v) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Reads every row of `source`, checks it and hands what the target takes to `write` until
// the first problem; then reads on only to list the rest. Throws Refused after listing.
void pump(Source& source, bool toSqlite, const TransferOptions& options, std::ostream& err,
          const std::function<void(const Row&)>& write) {
    Problems problems;
    // The 14 columns, and on the server its own two.
    std::vector<std::string> known;
    for (int c = 0; c < columns; ++c)
        known.push_back(columnName(IndexColumn(c)));
    if (!source.sqlite())
        known.insert(known.end(), {"ROW_ID", "ROW_VERSION"});
    // Any column beyond these is reported as a problem, which refuses the copy before any row is
    // written.
    for (const std::string& name : source.columnNames())
        if (std::find(known.begin(), known.end(), name) == known.end())
            problems.add("column " + name + ": not a column of the index");
    QSet<QPair<qint64, qint64>> pairs;
    Row row, out;
    qint64 written = 0;
    while (source.next(row)) {
        convert(row, source.sqlite(), toSqlite, pairs, problems, out);
        if (!problems.any()) {
            write(out);
            // Progress is reported every 10,000 rows written, and once more with the final count.
            if (++written % 10000 == 0 && options.progress)
                options.progress(written);
        }
    }
    if (problems.any()) {
        err << "refused: " << problems.lines.size() << " value(s) cannot be carried unchanged:\n";
        for (const std::string& line : problems.lines)
            err << "  " << line << '\n';
        throw Refused();
    }
    if (options.progress)
        options.progress(written);
}

void copyToServer(Source& source, const QString& to, const TransferOptions& options,
                  std::ostream& err) {
    PgConnection target(to);
    // A copy of a whole index takes longer than the window's statements may.
    target.exec("SET statement_timeout = 0");
    // An empty database gets the schema created, one that has the index is checked, and one with
    // only other tables is refused.
    const bool hasTable = pgHasIndexTable(target);
    if (!hasTable && pgHasTables(target))
        throw IndexError(std::string("the target database holds other tables, not the index"));
    if (hasTable) {
        checkPgSchema(target);
        PgResult n = target.exec("SELECT count(*) FROM PDF_PATH");
        const qint64 rows = PgConnection::value(n.get(), 0, 0).toLongLong();
        // Rows already there are kept unless replace is set; the count is read before the
        // transaction, and the delete happens inside it.
        if (rows > 0 && !options.replace)
            throw IndexError("the target holds " + std::to_string(rows) +
                             " rows; --replace replaces them");
    }
    // Schema creation, delete, copy and sequence update share one transaction, so a Refused or any
    // failure rolls all of them back.
    target.begin();
    try {
        if (!hasTable)
            createPgSchema(target);
        else if (options.replace)
            target.exec("DELETE FROM PDF_PATH");
        target.copyIn("COPY PDF_PATH (" + columnList() + ", ROW_ID, ROW_VERSION) FROM STDIN",
                      [&](const std::function<void(const QByteArray&)>& send) {
                          QByteArray buffer;
                          pump(source, false, options, err, [&](const Row& row) {
                              for (int c = 0; c < columns; ++c) {
                                  buffer += row.null[size_t(c)] ? QByteArray("\\N")
                                                                : copyText(row.value[size_t(c)]);
                                  buffer += '\t';
                              }
                              buffer += QByteArray::number(row.rowId) + "\t1\n";
                              if (buffer.size() > (1 << 16)) {
                                  send(buffer);
                                  buffer.clear();
                              }
                          });
                          if (!buffer.isEmpty())
                              send(buffer);
                      });
        // New rows get row ids after the copied ones.
        target.exec("SELECT setval(pg_get_serial_sequence('pdf_path', 'row_id'), "
                    "coalesce(max(ROW_ID), 0) + 1, false) FROM PDF_PATH");
        // The commit comes after the sequence is set: with copied ids up to 500, setval with false
        // makes the next new row 501, and an empty table starts at 1.
        target.commit();
    } catch (...) {
        target.rollback();
        throw;
    }
}

void writeSqliteRows(SqliteDatabase& db, Source& source, const TransferOptions& options,
                     std::ostream& err) {
    const std::string sql = "INSERT INTO PDF_PATH (rowid, " + columnList() +
                            ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    SqliteStatement insert(db, sql.c_str());
    pump(source, true, options, err, [&](const Row& row) {
        insert.reset();
        insert.bind(1, row.rowId);
        for (int c = 0; c < columns; ++c) {
            if (row.null[size_t(c)])
                insert.bindNull(c + 2);
            else if (c < 2)
                insert.bind(c + 2, row.value[size_t(c)].toLongLong());
            else
                insert.bind(c + 2, row.value[size_t(c)]);
        }
        insert.run();
    });
}

void copyToFile(Source& source, const QString& to, const TransferOptions& options,
                std::ostream& err) {
    // An existing file is emptied and refilled inside one write transaction, committed only after
    // every row is written.
    if (QFileInfo::exists(to)) {
        // The file stays in place: a workstation that has it open keeps writing into it.
        SqliteDatabase db(to, SqliteDatabase::Mode::ReadWrite);
        SqliteTransaction transaction(db, true);
        SqliteStatement n(db, "SELECT count(*) FROM PDF_PATH");
        n.step();
        // The count is read inside the same transaction as the delete that follows.
        if (n.integerAt(0) > 0 && !options.replace)
            throw IndexError("the target holds " + std::to_string(n.integerAt(0)) +
                             " rows; --replace replaces them");
        db.exec("DELETE FROM PDF_PATH");
        writeSqliteRows(db, source, options, err);
        transaction.commit();
        return;
    }
    // A new file is built under a temporary name and renamed into place when complete.
    const QFileInfo info(to);
    QString building;
    {
        // The temporary name sits in the target's folder so that the final rename stays on one
        // file system, and a half-built file never carries the target's name.
        QTemporaryFile name(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                            QStringLiteral(".XXXXXX"));
        if (!name.open())
            throw IndexError("cannot create a file in " + info.absolutePath().toStdString());
        // Only the name is kept. The QTemporaryFile is destroyed at the brace, which removes its
        // file, and createIndexFile then makes the index file under that name.
        building = name.fileName();
    }
    createIndexFile(building);
    try {
        {
            SqliteDatabase db(building, SqliteDatabase::Mode::ReadWrite);
            SqliteTransaction transaction(db, true);
            writeSqliteRows(db, source, options, err);
            transaction.commit();
        }
        if (!QFile::rename(building, to))
            throw IndexError("cannot create the index file " + to.toStdString());
    } catch (...) {
        // Any failure, including Refused, deletes the half-built file; the rename is the only step
        // that puts it in place as the target.
        QFile::remove(building);
        throw;
    }
}

// --- verify -----------------------------------------------------------------------------

bool sameValue(const Row& a, bool aSqlite, const Row& b, bool bSqlite, int c) {
    // Two NULLs are equal; a NULL against a value differs.
    if (a.null[size_t(c)] != b.null[size_t(c)])
        return false;
    if (a.null[size_t(c)])
        return true;
    // For the same engine, or for a number column, the bytes are compared.
    if (aSqlite == bSqlite || c < 2)
        return a.value[size_t(c)] == b.value[size_t(c)];
    // Across engines a text is compared decoded, so code page 932 bytes and their UTF-8 form count
    // as equal.
    const QString ta =
        aSqlite ? fromCp932(a.value[size_t(c)]) : QString::fromUtf8(a.value[size_t(c)]);
    const QString tb =
        bSqlite ? fromCp932(b.value[size_t(c)]) : QString::fromUtf8(b.value[size_t(c)]);
    return ta == tb;
}

} // namespace

int initIndex(const QString& target, const TransferOptions& options, std::ostream& out,
              std::ostream& err) {
    // An SQLite target is refused here; copy makes such a file together with its schema.
    if (!PgConnection::isConnectionString(target)) {
        err << "init makes the tables of a server's index; an SQLite index file is made by copy\n";
        return 1;
    }
    try {
        PgConnection connection(target);
        // A database with other tables takes the index's tables only when intoExisting is set.
        if (pgHasTables(connection) && !options.intoExisting) {
            err << "the database already holds tables; --into-existing adds the index's to them\n";
            return 1;
        }
        connection.begin();
        createPgSchema(connection);
        connection.commit();
    } catch (const IndexError& e) {
        err << e.what() << '\n';
        return 1;
    }
    out << "created the index tables, schema version " << pgSchemaVersion << '\n';
    return 0;
}

int copyIndex(const QString& from, const QString& to, const TransferOptions& options,
              std::ostream& out, std::ostream& err) {
    try {
        // A copy reads in row id order, so the row ids and their order carry over.
        std::unique_ptr<Source> source = openSource(from, false);
        qint64 rows = 0;
        // counting records the last count that pump reports, whose final call gives the total for
        // the summary line, and still forwards each count to the caller's progress.
        TransferOptions counting = options;
        counting.progress = [&](qint64 n) {
            rows = n;
            if (options.progress)
                options.progress(n);
        };
        if (PgConnection::isConnectionString(to))
            copyToServer(*source, to, counting, err);
        else
            copyToFile(*source, to, counting, err);
        out << "copied " << rows << " rows\n";
        return 0;
    } catch (const Refused&) {
        err << "nothing was copied\n";
        return 1;
    } catch (const IndexError& e) {
        err << e.what() << "\nnothing was copied\n";
        return 1;
    }
}

int verifyIndexes(const QString& aTarget, const QString& bTarget, std::ostream& out,
                  std::ostream& err) {
    std::unique_ptr<Source> a, b;
    qint64 total = 0;
    try {
        // Ordering both sources by patient and volume lets one merge pass find rows missing on
        // either side.
        a = openSource(aTarget, true);
        b = openSource(bTarget, true);
        std::vector<std::string> differences; // the first 20
        auto differ = [&](const std::string& line) {
            if (differences.size() < maxListed)
                differences.push_back(line);
            ++total;
        };
        Row ra, rb;
        bool hasA = a->next(ra), hasB = b->next(rb);
        auto key = [](const Row& r) {
            return std::make_pair(r.value[0].toLongLong(), r.value[1].toLongLong());
        };
        while (hasA || hasB) {
            // The side with the smaller patient and volume has a row the other lacks: with keys
            // (5,1) and (5,2), the first's (5,1) is reported and only the first advances.
            if (hasA && (!hasB || key(ra) < key(rb))) {
                differ(where(ra) + ": only in the first");
                hasA = a->next(ra);
                continue;
            }
            if (hasB && (!hasA || key(rb) < key(ra))) {
                differ(where(rb) + ": only in the second");
                hasB = b->next(rb);
                continue;
            }
            // With equal keys, every column is compared, each differing column gives one line, and
            // then both sides advance.
            for (int c = 0; c < columns; ++c) {
                if (!sameValue(ra, a->sqlite(), rb, b->sqlite(), c)) {
                    differ(where(ra) + " " + columnName(IndexColumn(c)) + ": " +
                           shown(ra, c, a->sqlite()).toStdString() + " <> " +
                           shown(rb, c, b->sqlite()).toStdString());
                }
            }
            hasA = a->next(ra);
            hasB = b->next(rb);
        }
        if (total == 0) {
            out << "identical\n";
            return 0;
        }
        out << total << " difference(s)";
        // The header says the list is cut only when more than 20 differences were found.
        out << (total > qint64(maxListed) ? ", the first 20:\n" : ":\n");
        for (const std::string& line : differences)
            out << "  " << line << '\n';
        // Exit status is 0 when identical, 1 when there are differences, and 2 on an error.
        return 1;
    } catch (const IndexError& e) {
        err << e.what() << '\n';
        return 2;
    }
}

int indexInfo(const QString& target, std::ostream& out, std::ostream& err) {
    try {
        if (PgConnection::isConnectionString(target)) {
            PgConnection connection(target);
            checkPgSchema(connection);
            PgResult n = connection.exec("SELECT count(*) FROM PDF_PATH");
            out << "engine: PostgreSQL\nrows: " << PgConnection::value(n.get(), 0, 0).toLongLong()
                << "\nschema: " << pgSchemaVersionOf(connection) << '\n';
        } else {
            SqliteSource source(target, false);
            out << "engine: SQLite\nrows: " << source.count() << "\nschema: none\n";
        }
        return 0;
    } catch (const IndexError& e) {
        err << e.what() << '\n';
        return 2;
    }
}
