/*
 * Runs the test program's PostgreSQL server for the whole program and gives each
 * engine-parameterised test its index. A global test environment starts the server before any
 * test: start creates the index role and its databases, hands them the public schema, writes a
 * password file and points PGPASSFILE at it, and only then builds the index schema over
 * connections that depend on that file. EngineTest then picks an SQLite file in its own folder or
 * a server database by parameter, emptying the server's table before each test.
 */
#include "IndexServer.h"

#include "index/IndexFile.h"
#include "index/PgConnection.h"
#include "index/PgSchema.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

class ServerEnvironment : public ::testing::Environment {
public:
    // A failure in start stops the environment's SetUp through ASSERT_TRUE, carrying the server's
    // message.
    void SetUp() override {
        const QString failure = IndexServer::instance().start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    void TearDown() override { IndexServer::instance().stop(); }
};

// Registering during static initialisation puts the environment in place before the tests run;
// Google Test takes ownership of the object.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

const QString role = QStringLiteral("tovane_index");
const QString rolePassword = QStringLiteral("index pw");

} // namespace

IndexServer& IndexServer::instance() {
    // Built on first use and shared by the environment, the fixtures and the test cases.
    static IndexServer server;
    return server;
}

// Returns an empty string on success, otherwise the message of the first step that failed; the
// steps after it are skipped.
QString IndexServer::start() {
    QString failure = pg.start();
    if (!failure.isEmpty())
        return failure;
    // Run in the postgres database, since the others do not exist yet; index_latin1 gets a
    // single-byte encoding under the C locale.
    failure = pg.runSql(
        QStringLiteral("postgres"),
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2';\n"
                       "CREATE DATABASE tovane_index OWNER %1 ENCODING 'UTF8' TEMPLATE template0;\n"
                       "CREATE DATABASE tovane_index_de OWNER %1 ENCODING 'UTF8' "
                       "LC_COLLATE 'de_DE.utf8' LC_CTYPE 'de_DE.utf8' TEMPLATE template0;\n"
                       "CREATE DATABASE index_empty OWNER %1 ENCODING 'UTF8' TEMPLATE template0;\n"
                       "CREATE DATABASE index_future OWNER %1 ENCODING 'UTF8' TEMPLATE template0;\n"
                       "CREATE DATABASE index_copy OWNER %1 ENCODING 'UTF8' TEMPLATE template0;\n"
                       "CREATE DATABASE index_latin1 OWNER %1 ENCODING 'LATIN1' LC_COLLATE 'C' "
                       "LC_CTYPE 'C' TEMPLATE template0;\n")
            .arg(role, rolePassword));
    if (!failure.isEmpty())
        return failure;
    // The public schema of a new database belongs to the server's owner: give it to the role.
    for (const char* db :
         {"tovane_index", "tovane_index_de", "index_empty", "index_future", "index_copy"}) {
        // index_latin1 is not in this list, so its public schema keeps the server owner.
        failure = pg.runSql(QString::fromLatin1(db),
                            QStringLiteral("ALTER SCHEMA public OWNER TO %1;").arg(role));
        if (!failure.isEmpty())
            return failure;
    }
    // The file lives beside the server's socket, in this run's own folder.
    passFile = pg.socketDir() + QStringLiteral("/index.pgpass");
    {
        QFile file(passFile);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the password file");
        file.write(QStringLiteral("*:*:*:%1:%2\n").arg(role, rolePassword).toUtf8());
        // libpq ignores a password file that group or others can read, so it is limited to its
        // owner.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Set before the first connection as the role, which the next block opens.
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    try {
        // Only these three get the index schema; index_empty, index_copy and index_latin1 stay
        // without tables.
        for (const char* db : {"tovane_index", "tovane_index_de", "index_future"}) {
            PgConnection c(connection(QString::fromLatin1(db)));
            createPgSchema(c);
        }
        PgConnection(connection(QStringLiteral("index_future")))
            .exec("UPDATE TOVANE_SCHEMA SET SCHEMA_VERSION = 99");
    } catch (const IndexError& e) {
        return e.message();
    }
    return QString();
}

void IndexServer::stop() {
    pg.stop();
}

QString IndexServer::connection(const QString& database) const {
    // The host is the socket folder, so libpq connects over a Unix socket whose name takes the
    // port; the last arg fills both %3 and %4, and no password goes in.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(pg.socketDir())
        .arg(pg.tcpPort())
        .arg(database, role);
}

void IndexServer::clear(const QString& database) const {
    // RESTART IDENTITY resets the row ids, so each test's first row gets the same id every time.
    exec(database, "TRUNCATE PDF_PATH RESTART IDENTITY");
}

void IndexServer::exec(const QString& database, const std::string& sql) const {
    // Opens a new connection for each statement, closed when the temporary is destroyed.
    PgConnection(connection(database)).exec(sql);
}

std::string engineName(Engine engine) {
    // The names become test-name suffixes, where Google Test allows only letters, digits and
    // underscores, hence the underscores in the German one; "?" covers values outside the enum.
    switch (engine) {
    case Engine::Sqlite:
        return "SQLite";
    case Engine::Postgres:
        return "PostgreSQL";
    case Engine::PostgresGerman:
        return "PostgreSQL_de_DE";
    }
    return "?";
}

QString EngineTest::database() const {
    // The SQLite engine also gets "tovane_index", but target never uses it for SQLite.
    return GetParam() == Engine::PostgresGerman ? QStringLiteral("tovane_index_de")
                                                : QStringLiteral("tovane_index");
}

QString EngineTest::target() const {
    if (GetParam() == Engine::Sqlite)
        return dir.file(QStringLiteral("WembaTovaneDb.sqb"));
    return IndexServer::instance().connection(database());
}

// SQLite gets a new index file in the test's temporary folder; the server databases outlive each
// test, so their table is emptied instead.
void EngineTest::SetUp() {
    if (GetParam() == Engine::Sqlite) {
        createIndexFile(target());
        index.open(target());
    } else {
        IndexServer::instance().clear(database());
        index.openServer(target());
    }
}

void EngineTest::openAnother(ChartIndex& other) const {
    if (GetParam() == Engine::Sqlite)
        other.open(target());
    else
        other.openServer(target());
}

// Changes the row without going through index's own statements: on SQLite through its database by
// rowid, on the server over a separate connection by ROW_ID.
void EngineTest::setNull(qint64 rowId) {
    if (GetParam() == Engine::Sqlite) {
        SqliteStatement s(index.database(), "UPDATE PDF_PATH SET KEY1 = NULL WHERE rowid = ?");
        s.bind(1, rowId);
        s.run();
    } else {
        IndexServer::instance().exec(database(), "UPDATE PDF_PATH SET KEY1 = NULL WHERE ROW_ID = " +
                                                     std::to_string(rowId));
    }
}
