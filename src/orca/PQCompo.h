#pragma once
// TPQCompo: a small PostgreSQL client over libpq. It connects with a connection string built
// from its properties, switches the connection to Shift-JIS, runs statements, hands rows out
// as TPQResultset objects and, when asked, polls for server notifications.
//
// Everything runs on the window thread. Neither connecting nor a statement blocks it: the name
// lookup runs in the background, and libpq's non-blocking start, poll and send are driven from
// a local event loop, so the window keeps painting while a server is slow, locked or gone (the
// caller keeps its own buttons from starting anything else meanwhile). A statement answered
// within 15 ms is taken without running window events at all. A statement that takes
// longer than QueryTimeout is given up: the server is asked to cancel it and the connection is
// let go of. TCP keepalives and a TCP user timeout let a server that vanished be noticed.
//
// Texts: what the server says (rows, its error fields, notices) is in the connection's client
// encoding; what libpq says itself (a lost connection, a refused login) is in the desktop's
// locale encoding, as libpq translates it.

#include "pq/PQLibrary.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDeadlineTimer;
class TPQResultset;
class TPQTimerLoop;

class TPQCompo : public QObject {
    Q_OBJECT

public:
    // `library` must outlive the component.
    explicit TPQCompo(QObject* parent = nullptr, PQLibrary& library = PQLibrary::standard());
    ~TPQCompo() override;

    // Connection values; empty ones are left out of the connection string.
    QString Host = QStringLiteral("localhost");
    QString HostAddr;
    QString Port = QStringLiteral("5432");
    QString DataBaseName;
    QString UserName;
    QString UserPass;
    // Seconds a connection attempt may take (name lookup included) before it is given up.
    int ConnectTimeout = 10;
    // Seconds a statement may take before it is given up.
    int QueryTimeout = 10;
    // Called when a statement, not answered within its first 15 ms, is about to let window
    // events run while it waits (the caller locks its window then); may be empty.
    std::function<void()> BeforeEventsRun;

    // Polling period for notifications in milliseconds. A new value is taken only when it
    // differs and lies strictly between 1 and 60000; a running poller uses it from its next
    // period on.
    int NotificationInterval() const { return interval_; }
    void SetNotificationInterval(int milliseconds);
    // Whether the notification poller runs while connected; switching it while connected
    // starts or stops the poller.
    bool UseNotification() const { return useNotification_; }
    void SetUseNotification(bool on);

    // The connection string: host, hostaddr, port, dbname, user and password when not empty,
    // each value quoted as libpq requires, then connect_timeout and the TCP keepalive and
    // user time-out settings; every pair followed by a blank.
    QString ConnectionString() const;

    // Throws EPQInvalidOperation "already connected to database." when connected, and
    // EPQConnectError with the library's or server's message when the connection fails.
    void Connect();
    // Closes the connection and every result set handed out; nothing when not connected.
    void Disconnect();
    bool Connected() const;

    // Runs one statement; its result becomes the current result. Throws EPQInvalidOperation
    // "not connected." when not connected and EPQError with the result's error message for
    // every status but command ok, tuples ok, copy in and copy out; EPQError "timeout
    // expired" when it was given up (the connection is then closed).
    void ExecSQL(const QString& sql);
    // The current result's status; PGRES_FATAL_ERROR when there is none.
    ExecStatusType ResultStatus() const;
    // The current result's rows, taken over by a new result set; nothing when the current
    // result holds no rows. The component then has no current result.
    std::unique_ptr<TPQResultset> GetResultset();
    // The connection's last error, as libpq gives it (locale encoding).
    QString ErrorMessage() const;
    // The current result's error: a server error composed from its fields (severity, message,
    // detail, hint) in the client encoding; libpq's own message in the locale encoding.
    QString ResultErrorMessage() const;
    QString CmdStatus() const;
    QString LastSQL() const { return lastSql_; }
    // Result sets handed out and not yet freed.
    int OpenResultsets() const { return int(resultsets_.size()); }

    // Reads what the server sent and reports each pending notification.
    void PollNotifications();

    // Text of the connection's client encoding, and back.
    QString decode(const char* bytes) const;
    QByteArray encode(const QString& text) const;
    PQLibrary& library() const { return library_; }

signals:
    void OnOpen(TPQCompo* sender);
    void OnClose(TPQCompo* sender);
    void OnPQNotify(TPQCompo* sender, int serverPid, const QString& channel);
    void OnNoticeMessage(TPQCompo* sender, const QString& message);

private:
    friend class TPQResultset;
    enum class Codec { Utf8, Cp932, Latin1 };

    // Drives the started connection to its end; throws EPQConnectError when it fails.
    void waitForConnection(const QByteArray& conninfo, const QDeadlineTimer& deadline);
    // The host pairs that replace the typed host name by its addresses, looked up in the
    // background; empty when libpq needs no look-up.
    QByteArray lookUpHost(const QDeadlineTimer& deadline);
    // Sends the statement and collects its result while events run; nullptr when it could
    // not be sent. Throws EPQError "timeout expired" after QueryTimeout.
    PGresult* runStatement(const QByteArray& sql);
    // A statement in flight is given up: its cancel is requested in the background and the
    // connection let go of.
    void abandonStatement();
    void clearResult();
    void releaseConnection();
    void startPoller();
    void stopPoller();
    void readClientEncoding();
    void forget(TPQResultset* resultset);
    static void noticeProcessor(void* self, const char* message);

    PQLibrary& library_;
    PGconn* conn_ = nullptr;
    PGresult* result_ = nullptr;
    QString lastSql_;
    std::vector<TPQResultset*> resultsets_;
    std::unique_ptr<TPQTimerLoop> poller_;
    int interval_ = 1000;
    bool useNotification_ = false;
    bool copyIn_ = false;
    bool copyOut_ = false;
    bool connecting_ = false;
    bool executing_ = false;
    Codec codec_ = Codec::Utf8;
};
