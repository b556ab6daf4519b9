#pragma once
// The test program's PostgreSQL server (started once for the whole program) with the index's
// own role and databases:
//   tovane_index     the index schema, UTF8 under the locale C
//   tovane_index_de  the same, created with LC_CTYPE and LC_COLLATE de_DE.utf8
//   index_empty      UTF8, no tables
//   index_latin1     LATIN1
//   index_future     the index schema with a schema version this program does not know
//   index_copy       UTF8, no tables: a target for tovane-index
// The role `tovane_index` logs in with a password from a libpq password file of the test's
// own (PGPASSFILE, mode 0600); connection strings never hold it.

#include "index/ChartIndex.h"
#include "support/PgTestServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class IndexServer {
public:
    static IndexServer& instance();
    QString start();
    void stop();

    // A connection string for `database` as the index's role.
    QString connection(const QString& database) const;
    // Empties PDF_PATH of `database` and restarts its row ids.
    void clear(const QString& database) const;
    // Runs a statement on `database` as the index's role.
    void exec(const QString& database, const std::string& sql) const;

    PgTestServer pg;
    QString passFile;
};

// The engines a table of cases runs on: an SQLite file, and the server's database.
enum class Engine { Sqlite, Postgres, PostgresGerman };
std::string engineName(Engine engine);

// A ChartIndex opened afresh on the engine of the test's parameter.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    // A second connection to the same index, as another desk has.
    void openAnother(ChartIndex& other) const;
    // Sets KEY1 of the row `rowId` to NULL, which the program itself never writes.
    void setNull(qint64 rowId);

    QString target() const; // the SQLite path or the connection string
    QString database() const;

    TempDir dir;
    ChartIndex index;
};
