// TPQCompo: the connection string and connecting without blocking the window thread.

#include "orca/PQCompo.h"

#include "orca/PQErrors.h"
#include "orca/PQWait.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>

namespace {

// A connection string value: in single quotes, with backslash and quote escaped, so that a
// blank, a quote or a backslash in a password or host name stays inside its value.
QString quoted(QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

namespace {
const QString keepalives = QStringLiteral("keepalives=1 keepalives_idle=30 keepalives_interval=10 "
                                          "keepalives_count=3 tcp_user_timeout=60000 ");
} // namespace

QString TPQCompo::ConnectionString() const {
    const struct {
        const char* key;
        const QString& value;
    } pairs[] = {{"host", Host},           {"hostaddr", HostAddr}, {"port", Port},
                 {"dbname", DataBaseName}, {"user", UserName},     {"password", UserPass}};
    QString text;
    for (const auto& pair : pairs) {
        if (!pair.value.isEmpty())
            text +=
                QLatin1String(pair.key) + QLatin1Char('=') + quoted(pair.value) + QLatin1Char(' ');
    }
    // Keepalives and the user time-out let a server that vanished be noticed within about a
    // minute instead of when TCP gives up (a quarter of an hour).
    return text + QStringLiteral("connect_timeout=%1 ").arg(ConnectTimeout) + keepalives;
}

void TPQCompo::Connect() {
    if (connecting_ || Connected())
        throw EPQInvalidOperation(QStringLiteral("already connected to database."));
    // A connection that broke since is let go of before a new one is made.
    Disconnect();

    connecting_ = true;
    codec_ = Codec::Utf8;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{connecting_};
    // libpq leaves connect_timeout to the caller when it does not block.
    const QDeadlineTimer deadline = ConnectTimeout > 0
                                        ? QDeadlineTimer(std::chrono::seconds(ConnectTimeout))
                                        : QDeadlineTimer(QDeadlineTimer::Forever);
    const QByteArray conninfo = ConnectionString().toUtf8() + lookUpHost(deadline);
    waitForConnection(conninfo, deadline);
    connecting_ = false;

    library_.PQsetNoticeProcessor()(conn_, &TPQCompo::noticeProcessor, this);
    readClientEncoding();
    try {
        ExecSQL(QStringLiteral("set client_encoding to '%1'").arg(QStringLiteral("SJIS")));
    } catch (const EPQError&) {
        // A database whose encoding cannot be shown as Shift-JIS keeps its own.
    }
    if (useNotification_)
        startPoller();
    emit OnOpen(this);
}

QByteArray TPQCompo::lookUpHost(const QDeadlineTimer& deadline) {
    // libpq looks a host name up itself, blocking; it needs no look-up for a numeric address,
    // a socket folder or a list of hosts, and none when hostaddr is given.
    if (!HostAddr.isEmpty() || Host.isEmpty() || Host.startsWith(QLatin1Char('/')) ||
        Host.startsWith(QLatin1Char('@')) || Host.contains(QLatin1Char(',')) ||
        !QHostAddress(Host).isNull())
        return {};
    QHostInfo info;
    int lookupId = -1;
    const bool answered = waitWithEvents(deadline, [&](QEventLoop& loop, auto finish) {
        lookupId = QHostInfo::lookupHost(Host, &loop, [&info, finish](const QHostInfo& found) {
            info = found;
            finish();
        });
    });
    if (!answered) {
        QHostInfo::abortHostLookup(lookupId);
        throw EPQConnectError(QStringLiteral("timeout expired"));
    }
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw EPQConnectError(QStringLiteral("could not translate host name \"%1\" to address: %2")
                                  .arg(Host, info.errorString()));
    // One host entry per address: libpq tries them in order, as it would after its own
    // look-up, and later pairs of a connection string replace earlier ones.
    QStringList hosts, addresses;
    for (const QHostAddress& address : info.addresses()) {
        hosts << Host;
        addresses << address.toString();
    }
    return (QStringLiteral(" host=") + quoted(hosts.join(QLatin1Char(','))) +
            QStringLiteral(" hostaddr=") + quoted(addresses.join(QLatin1Char(','))) +
            QLatin1Char(' '))
        .toUtf8();
}

void TPQCompo::waitForConnection(const QByteArray& conninfo, const QDeadlineTimer& deadline) {
    conn_ = library_.PQconnectStart()(conninfo.constData());
    if (!conn_)
        throw EPQConnectError(QStringLiteral("out of memory"));
    auto fail = [this](const QString& message) {
        releaseConnection();
        throw EPQConnectError(message);
    };
    if (library_.PQstatus()(conn_) == CONNECTION_BAD)
        fail(ErrorMessage());
    // Just after the start libpq wants to write.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    for (;;) {
        if (state == PGRES_POLLING_OK)
            return;
        if (state == PGRES_POLLING_FAILED)
            fail(ErrorMessage());
        const int socket = library_.PQsocket()(conn_);
        const bool ready =
            socket < 0 || waitForSocket(socket, state == PGRES_POLLING_WRITING, deadline);
        if (!ready)
            fail(QStringLiteral("timeout expired"));
        state = library_.PQconnectPoll()(conn_);
    }
}
