/*
 * Sets up a throwaway PostgreSQL cluster shaped like an ORCA patient database and tears it down.
 * start() finds the newest installed server, makes a temporary folder, runs initdb with a
 * password, starts the server on a free local port with its socket in that folder, and creates the
 * role orca, three databases in UTF8, EUC_JP and LATIN1, the patient table in each and sample
 * rows. Every command goes through run(), which returns an empty string on success and an error
 * text otherwise; when the program is root, server commands run as the user postgres. runSql()
 * needs a started server, and stop() stops it and removes the folder.
 */
#include "support/PgTestServer.h"

#include "core/Cp932.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The newest server installed: /usr/lib/postgresql/<version>/bin.
QString serverBinDir() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    // Sorted by numeric value so that "9.6" comes before "10", which a string sort would reverse;
    // a name that is not a number counts as 0 and sorts first.
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    // Newest first; a version folder without initdb is skipped, and none at all gives an empty
    // path.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = root.filePath(*it + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return QString();
}

int freeTcpPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe closes it when it is destroyed on return,
    // before the server binds it.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The ORCA patient master as far as the workstation reads it; names unquoted, so they are
// stored in lower case and found without regard to case.
const char* const tableSql = R"(
CREATE TABLE TBL_PTINF (
  PTID integer, NAME text, KANANAME text, SEX varchar(1), BIRTHDAY varchar(8),
  HOME_POST text, HOME_ADRS text, HOME_TEL1 text, KEITAI_TEL text,
  COMMENT_1 text, COMMENT_2 text, TABOO_1 text, TABOO_2 text,
  ALLERGY_1 text, ALLERGY_2 text, KANSENSYO_1 text, KANSENSYO_2 text,
  RENRAKU_NAME text, RENRAKU_ADRS text, RENRAKU_TEL1 text, UPYMD varchar(8),
  OFFICE_NAME text, OFFICE_ADRS text, OFFICE_TEL text);
GRANT SELECT ON TBL_PTINF TO orca;
)";

} // namespace

// Returns an empty string on success, otherwise the command line followed by its error and
// standard output.
QString PgTestServer::run(const QStringList& command, bool asServerUser, const QByteArray& input,
                          const QStringList& environment) const {
    QStringList args = command;
    QString program = args.takeFirst();
    // PostgreSQL's server programs refuse to run as root, so as root they run through runuser as
    // postgres; psql calls pass false and keep the current user.
    if (asServerUser && asPostgres_) {
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                           program} +
               args;
        program = QStringLiteral("/usr/sbin/runuser");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is "NAME=value", split at the first "=": "PGPASSWORD=a=b" sets PGPASSWORD to
    // "a=b".
    for (const QString& pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, args);
    if (!process.waitForStarted())
        return program + QStringLiteral(": could not start");
    if (!input.isEmpty())
        process.write(input);
    // Closing the input lets psql see the end of its script and exit.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
           QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
}

// Returns an empty string on success, otherwise the first failure; later steps run only when every
// earlier one succeeded.
QString PgTestServer::start(const QStringList& settings) {
    binDir_ = serverBinDir();
    if (binDir_.isEmpty())
        return QStringLiteral("no PostgreSQL server under /usr/lib/postgresql");
    asPostgres_ = geteuid() == 0;

    QByteArray pattern = QDir::temp().filePath(QStringLiteral("tovane-pg-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(pattern.data()))
        return QStringLiteral("no temporary folder");
    dir_ = QString::fromLocal8Bit(pattern);
    // initdb runs as postgres and must create the data folder inside, so the folder is handed to
    // it.
    if (asPostgres_) {
        const passwd* user = getpwnam("postgres");
        if (!user || chown(pattern.constData(), user->pw_uid, user->pw_gid) != 0)
            return QStringLiteral("the folder cannot be handed to the user postgres");
    }
    const QString pwFile = dir_ + QStringLiteral("/pw");
    {
        QFile file(pwFile);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the password file");
        file.write(superPassword().toUtf8() + '\n');
    }
    if (asPostgres_) {
        const passwd* user = getpwnam("postgres");
        if (chown(QFile::encodeName(pwFile).constData(), user->pw_uid, user->pw_gid) != 0)
            return QStringLiteral("the password file cannot be handed to the user postgres");
    }

    const QString data = dir_ + QStringLiteral("/data");
    // Local and TCP logins both need the superuser password, which initdb reads from the file;
    // --no-sync skips flushing to disk.
    QString failure = run(
        {binDir_ + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-E"),
         QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-U"), superUser(),
         QStringLiteral("--auth-local=scram-sha-256"), QStringLiteral("--auth-host=scram-sha-256"),
         QStringLiteral("--pwfile=") + pwFile, QStringLiteral("--no-sync")},
        true);
    // The password file is removed whether initdb succeeded or not.
    QFile::remove(pwFile);
    if (!failure.isEmpty())
        return failure;

    port_ = freeTcpPort();
    QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 "
                                     "-c fsync=off -c full_page_writes=off")
                          .arg(dir_)
                          .arg(port_);
    // Each setting becomes one -c option: "max_connections=20" adds " -c max_connections=20".
    for (const QString& setting : settings)
        options += QStringLiteral(" -c ") + setting;
    // -w makes pg_ctl wait until the server accepts connections; its output goes to the log file
    // in the folder.
    failure = run({binDir_ + QStringLiteral("/pg_ctl"), QStringLiteral("start"),
                   QStringLiteral("-w"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                   dir_ + QStringLiteral("/log"), QStringLiteral("-o"), options},
                  true);
    if (!failure.isEmpty())
        return failure;
    // Set only once the server runs, so stop() calls pg_ctl only then; stop() removes the folder
    // in either case.
    running_ = true;

    QString setup =
        QStringLiteral("CREATE ROLE orca LOGIN PASSWORD '%1';\n")
            .arg(QString(orcaPassword()).replace(QLatin1Char('\''), QStringLiteral("''")));
    // A database in an encoding other than the cluster's UTF8 must be copied from template0.
    setup +=
        QStringLiteral("CREATE DATABASE orca_utf8 ENCODING 'UTF8' TEMPLATE template0;\n"
                       "CREATE DATABASE orca_eucjp ENCODING 'EUC_JP' LC_COLLATE 'C' LC_CTYPE 'C' "
                       "TEMPLATE template0;\n"
                       "CREATE DATABASE orca_latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' "
                       "TEMPLATE template0;\n");
    failure = runSql(QStringLiteral("postgres"), setup);
    // The table is created in all three databases; rows go only into orca_utf8 and orca_eucjp, so
    // orca_latin1 stays empty.
    for (const char* database : {"orca_utf8", "orca_eucjp", "orca_latin1"}) {
        if (failure.isEmpty())
            failure = runSql(QString::fromLatin1(database), QString::fromLatin1(tableSql));
    }
    if (failure.isEmpty())
        failure = runSql(QStringLiteral("orca_utf8"), patientRowsSql());
    // An older ORCA: EUC_JP, its rows written by a Shift-JIS client, so that ～ and － are
    // stored as the forms code page 932 gives them.
    if (failure.isEmpty())
        failure =
            runSql(QStringLiteral("orca_eucjp"),
                   QStringLiteral("INSERT INTO TBL_PTINF (PTID, NAME, KANANAME, SEX, "
                                  "BIRTHDAY, HOME_ADRS) VALUES (2001, '渡邊 一郎', "
                                  "'ワタナベ イチロウ', '1', '19601231', '大阪府１－２～３');\n"),
                   QStringLiteral("SJIS"));
    return failure;
}

// Row 1001 gives all 24 columns in table order; the other rows name five columns, so the rest are
// null.
QString PgTestServer::patientRowsSql() {
    // 1001  a whole patient: Japanese text, ～ － ① 髙, a null, two lines per memo
    // 1002  SEX 0;  1003  SEX 3;  1004  SEX not a number
    // 1005  a name with 𠮷, which Shift-JIS cannot hold;  1006  no birth date
    return QStringLiteral(
        "INSERT INTO TBL_PTINF VALUES (1001, '髙橋 花子', 'タカハシ ハナコ', '2', '19450815', "
        "'150-0001', '東京都渋谷区神宮前１－２－３ ～ ①', '03-5555-6666', '090-1234-5678', "
        "'糖尿病', '通院中', 'ペニシリン', '', '卵', 'そば', 'なし', NULL, '髙橋 太郎', "
        "'同上', '03-1111-2222', '20240101', '株式会社①', '東京都港区', '03-3333-4444');\n"
        "INSERT INTO TBL_PTINF (PTID, NAME, KANANAME, SEX, BIRTHDAY) VALUES "
        "(1002, '山田 一', 'ヤマダ ハジメ', '0', '20000101'), "
        "(1003, '山田 二', 'ヤマダ ジ', '3', '20000102'), "
        "(1004, '山田 三', 'ヤマダ サン', 'x', '20000103'), "
        "(1005, '𠮷野 家', 'ヨシノ イエ', '1', '20000104'), "
        "(1006, '山田 六', 'ヤマダ ロク', '1', '');\n");
}

// psql connects through the socket folder given to -h and the port, logs in with PGPASSWORD, and
// with ON_ERROR_STOP an SQL error ends it with a non-zero code that run() reports; -X skips the
// user's startup file.
QString PgTestServer::runSql(const QString& database, const QString& sql,
                             const QString& clientEncoding) const {
    return run({binDir_ + QStringLiteral("/psql"), QStringLiteral("-X"), QStringLiteral("-q"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), dir_,
                QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"), superUser(),
                QStringLiteral("-d"), database},
               false, clientEncoding == QStringLiteral("SJIS") ? toCp932(sql) : sql.toUtf8(),
               {QStringLiteral("PGPASSWORD=") + superPassword(),
                QStringLiteral("PGCLIENTENCODING=") + clientEncoding});
}

// Stops the server in immediate mode and waits for it, then removes the folder; clearing dir_
// makes a second call do nothing.
void PgTestServer::stop() {
    if (running_) {
        run({binDir_ + QStringLiteral("/pg_ctl"), QStringLiteral("stop"), QStringLiteral("-D"),
             dir_ + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w")},
            true);
        running_ = false;
    }
    if (!dir_.isEmpty())
        QDir(dir_).removeRecursively();
    dir_.clear();
}
