#pragma once
// A PostgreSQL server of the test program's own: a cluster in a temporary folder, listening
// on a Unix socket in that folder and on 127.0.0.1 at a free port, stopped and removed at the
// end. initdb refuses to run as root, so as root the server's programs run as the user
// postgres, who then owns the folder. Used by the ORCA tests and the import benchmark.
//
// The cluster holds the ORCA-like databases below, each with a table TBL_PTINF:
//   orca_utf8    UTF8, the usual ORCA database
//   orca_eucjp   EUC_JP, as older ORCA installations use
//   orca_latin1  LATIN1, which cannot be shown as SJIS
// and the login role `orca` whose password holds a blank, a quote and a backslash. The patients
// of patientRowsSql() are in orca_utf8, and patient 2001 in orca_eucjp.

#include <QString>
#include <QStringList>

class PgTestServer {
public:
    // Starts the server and creates the databases; returns an empty text on success, else
    // what went wrong. `settings` are server settings on top of the test defaults, each
    // "name=value".
    QString start(const QStringList& settings = {});
    void stop();

    // Runs statements as the superuser in `database`, sent in `clientEncoding` (UTF8, or SJIS
    // as code page 932 bytes); an empty text on success, else psql's complaint.
    QString runSql(const QString& database, const QString& sql,
                   const QString& clientEncoding = QStringLiteral("UTF8")) const;

    // The rows of orca_utf8's TBL_PTINF (see the .cpp for what each patient shows).
    static QString patientRowsSql();

    QString socketDir() const { return dir_; }
    int tcpPort() const { return port_; }
    static QString superUser() { return QStringLiteral("tovane"); }
    static QString superPassword() { return QStringLiteral("super secret"); }
    static QString orcaUser() { return QStringLiteral("orca"); }
    static QString orcaPassword() { return QStringLiteral("o r'ca\\pw"); }

private:
    QString run(const QStringList& command, bool asServerUser, const QByteArray& input = {},
                const QStringList& environment = {}) const;

    QString binDir_;
    QString dir_;
    int port_ = 0;
    bool asPostgres_ = false;
    bool running_ = false;
};
