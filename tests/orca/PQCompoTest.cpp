// The PostgreSQL client against the test program's own server: the connection string,
// connecting and its failures, statements and their results, encodings, notifications.

#include "orca/PQCompo.h"
#include "OrcaTestServer.h"
#include "orca/PQResultset.h"
#include "pq/PQErrors.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <thread>

// A stand-in for a slow name server: the one name below takes 400 ms to be found unknown; every
// other name goes to the C library's resolver. Qt's host look-up calls getaddrinfo from its own
// library, so this definition in the test program stands in for the C library's there.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    // Only this exact name is intercepted, and the 400 ms sleep runs on whichever thread asked for
    // the look-up. That lets a test see whether the window thread kept turning meanwhile.
    // Returning EAI_NONAME makes the look-up fail as an unknown host.
    if (node && std::strcmp(node, "slow-lookup.invalid") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return EAI_NONAME;
    }
    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // RTLD_NEXT finds the next definition of getaddrinfo after this one in search order. The
    // static local resolves it once, on the first call that is not intercepted.
    static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}

namespace {

// The first value of a one-row query.
QString queryValue(TPQCompo& client, const QString& sql) {
    client.ExecSQL(sql);
    const auto rows = client.GetResultset();
    return rows && rows->RecordCount() > 0 ? rows->Fields(0).AsString() : QStringLiteral("<none>");
}

// Runs call and reports how it ended as text: the message of an Error, any other std::exception's
// message prefixed with "other error: ", or "no error" when nothing was thrown. Catching Error
// first lets a test compare the exact message of the expected type, while an exception of the
// wrong type still shows up in the comparison instead of escaping the test.
template <class Error, class Call> QString errorOf(Call&& call) {
    try {
        call();
    } catch (const Error& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return QStringLiteral("other error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(PQCompoTest, ConnectionStringHoldsTheGivenPairsInOrderAndQuoted) {
    TPQCompo client;
    // A fresh client starts at localhost:5432, with notifications off and polling every 1000 ms
    // once they are switched on.
    EXPECT_EQ(client.Host, QStringLiteral("localhost"));
    EXPECT_EQ(client.Port, QStringLiteral("5432"));
    EXPECT_EQ(client.NotificationInterval(), 1000);
    EXPECT_FALSE(client.UseNotification());

    client.Host = QStringLiteral("/run/orca");
    client.DataBaseName = QStringLiteral("orca");
    client.UserName = QStringLiteral("ormaster");
    // Unset pairs such as hostaddr and password are left out. The set pairs come in a fixed order,
    // each value in single quotes, followed by the fixed timeout and keep-alive settings and a
    // trailing blank.
    EXPECT_EQ(
        client.ConnectionString(),
        QStringLiteral("host='/run/orca' port='5432' dbname='orca' user='ormaster' "
                       "connect_timeout=10 keepalives=1 keepalives_idle=30 keepalives_interval=10 "
                       "keepalives_count=3 tcp_user_timeout=60000 "));

    // A blank, a quote or a backslash stays inside its value instead of adding pairs.
    client.HostAddr = QStringLiteral("192.168.1.10");
    client.UserPass = QStringLiteral("a b' dbname=x \\");
    // Inside the quotes a quote becomes \' and a backslash becomes \\, so "dbname=x" stays part of
    // the password. The hostaddr pair follows host directly.
    EXPECT_EQ(client.ConnectionString(),
              QStringLiteral(
                  "host='/run/orca' hostaddr='192.168.1.10' port='5432' dbname='orca' "
                  "user='ormaster' password='a b\\' dbname=x \\\\' connect_timeout=10 keepalives=1 "
                  "keepalives_idle=30 keepalives_interval=10 keepalives_count=3 "
                  "tcp_user_timeout=60000 "));
}

TEST(PQCompoTest, ConnectsWithAPasswordHoldingABlankAQuoteAndABackslash) {
    auto client = orcaClient(QStringLiteral("orca_utf8"));
    // OnOpen fires once for the successful Connect.
    QSignalSpy opened(client.get(), &TPQCompo::OnOpen);
    client->Connect();
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(queryValue(*client, QStringLiteral("SELECT current_user")), QStringLiteral("orca"));
    // After connecting, the client has switched the session's encoding to Shift-JIS.
    EXPECT_EQ(queryValue(*client, QStringLiteral("SHOW client_encoding")), QStringLiteral("SJIS"));
}

TEST(PQCompoTest, ConnectsOverTcpByHostName) {
    // "localhost" is looked up in the background and handed to libpq as its addresses.
    auto client = orcaClient(QStringLiteral("orca_utf8"));
    // A host name in place of the socket folder moves the connection to TCP on the same port.
    client->Host = QStringLiteral("localhost");
    client->Connect();
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(queryValue(*client, QStringLiteral("SELECT 6*7")), QStringLiteral("42"));
}

TEST(PQCompoTest, AHostNameIsLookedUpWhileTheWindowThreadRuns) {
    auto client = orcaClient(QStringLiteral("orca_utf8"));
    // The .invalid name reaches the intercepted look-up above, which sleeps 400 ms and then fails.
    client->Host = QStringLiteral("slow-lookup.invalid");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    EXPECT_TRUE(errorOf<EPQConnectError>([&] { client->Connect(); })
                    .startsWith(QStringLiteral(
                        "could not translate host name \"slow-lookup.invalid\" to address")));
    // 400 ms at one tick per 20 ms would give about 20 ticks if the loop ran throughout, so more
    // than 5 shows the loop kept running during the look-up.
    EXPECT_GT(ticks, 5); // the look-up did not hold the window thread
    EXPECT_FALSE(client->Connected());
}

TEST(PQCompoTest, CallsThatDoNotFitTheStateAreRefused) {
    auto client = orcaClient(QStringLiteral("orca_utf8"));
    // Running a statement before connecting throws before anything is sent.
    EXPECT_EQ(errorOf<EPQInvalidOperation>([&] { client->ExecSQL(QStringLiteral("SELECT 1")); }),
              QStringLiteral("not connected."));
    // With no result yet, the status reads as a fatal error while the error message stays empty.
    EXPECT_EQ(client->ResultStatus(), PGRES_FATAL_ERROR);
    EXPECT_TRUE(client->ErrorMessage().isEmpty());
    client->Disconnect(); // nothing to close

    client->Connect();
    // The second Connect is refused and leaves the first connection open.
    EXPECT_EQ(errorOf<EPQInvalidOperation>([&] { client->Connect(); }),
              QStringLiteral("already connected to database."));
    EXPECT_TRUE(client->Connected());
}

TEST(PQCompoTest, AWrongPasswordGivesTheServersMessage) {
    auto client = orcaClient(QStringLiteral("orca_utf8"));
    client->UserPass = QStringLiteral("wrong secret");
    const QString message = errorOf<EPQConnectError>([&] { client->Connect(); });
    EXPECT_TRUE(
        message.contains(QStringLiteral("password authentication failed for user \"orca\"")))
        << message.toStdString();
    // The thrown message carries the server's reason but never the password it was given.
    EXPECT_FALSE(message.contains(QStringLiteral("wrong secret")));
    EXPECT_FALSE(client->Connected());
    // The failed attempt left nothing behind: the next one starts afresh.
    client->UserPass = PgTestServer::orcaPassword();
    client->Connect();
    EXPECT_TRUE(client->Connected());
}

TEST(PQCompoTest, ASilentServerTimesOutWhileTheWindowThreadRuns) {
    // A server that accepts the connection and never answers.
    QTcpServer silent;
    // Port 0 lets the system pick a free port.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Keeping the accepted sockets alive holds the connections open, so the client waits for an
    // answer instead of seeing a reset.
    QList<QTcpSocket*> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { accepted << silent.nextPendingConnection(); });

    auto client = orcaClient(QStringLiteral("orca_utf8"));
    client->Host = QStringLiteral("127.0.0.1");
    client->Port = QString::number(silent.serverPort());
    // One second at one tick per 20 ms would be about 50 ticks, so more than 10 shows events kept
    // running during the wait.
    client->ConnectTimeout = 1;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    EXPECT_EQ(errorOf<EPQConnectError>([&] { client->Connect(); }),
              QStringLiteral("timeout expired"));
    EXPECT_FALSE(client->Connected());
    EXPECT_GT(ticks, 10); // events ran all the while
    // Exactly one connection reached the silent server: the client made a single attempt.
    EXPECT_EQ(accepted.size(), 1);
}

TEST(PQCompoTest, AQuickAnswerRunsNoWindowEventsAndASlowOneLetsThemRun) {
    auto client = connectedClient();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A 0 ms timer fires on every pass of the event loop, so any tick means ExecSQL let window
    // events run.
    ticker.start(0);
    // Answered at once: taken before the window thread runs anything (a repaint among it),
    // with a time limit and without one.
    for (const int timeout : {10, 0}) {
        client->QueryTimeout = timeout;
        client->ExecSQL(QStringLiteral("SELECT 1"));
        EXPECT_EQ(ticks, 0) << timeout;
    }
    // The limit goes back to ten seconds, so the 300 ms sleep finishes well inside it.
    client->QueryTimeout = 10;
    // Answered after 300 ms: the window thread runs meanwhile.
    client->ExecSQL(QStringLiteral("SELECT pg_sleep(0.3)"));
    EXPECT_GT(ticks, 10);
}

TEST(PQCompoTest, NotificationIntervalTakesOnlyValuesStrictlyBetween1And60000) {
    const struct {
        int value;
        int expected;
    } cases[] = {{1, 1000}, {60000, 1000}, {0, 1000}, {-5, 1000}, {59999, 59999}, {2, 2}};
    for (const auto& c : cases) {
        TPQCompo client;
        client.SetNotificationInterval(c.value);
        EXPECT_EQ(client.NotificationInterval(), c.expected) << c.value;
    }
}

TEST(PQCompoTest, AFailedEncodingStatementDoesNotFailTheConnection) {
    // LATIN1 cannot be shown as Shift-JIS; the connection keeps its own encoding.
    auto client = connectedClient(QStringLiteral("orca_latin1"));
    // connectedClient only records a failure, so this assertion is what stops the test if Connect
    // threw.
    ASSERT_TRUE(client->Connected());
    // The failed switch is not passed on: Connect returns with LATIN1 still in place, and plain
    // ASCII reads back unchanged.
    EXPECT_EQ(queryValue(*client, QStringLiteral("SHOW client_encoding")),
              QStringLiteral("LATIN1"));
    EXPECT_EQ(queryValue(*client, QStringLiteral("SELECT 'abc'")), QStringLiteral("abc"));
}

TEST(PQCompoTest, StatementsReportTheirStatus) {
    auto client = connectedClient();
    client->ExecSQL(QStringLiteral("CREATE TEMP TABLE t (a int, b text)"));
    EXPECT_EQ(client->ResultStatus(), PGRES_COMMAND_OK);
    EXPECT_EQ(client->CmdStatus(), QStringLiteral("CREATE TABLE"));
    EXPECT_EQ(client->GetResultset(), nullptr); // no rows to hand out

    // A server-side error is thrown as EPQError, carrying the server's message with its severity
    // prefix.
    const QString syntax = errorOf<EPQError>([&] { client->ExecSQL(QStringLiteral("SELEC 1")); });
    EXPECT_TRUE(syntax.startsWith(QStringLiteral("ERROR:  syntax error"))) << syntax.toStdString();
    EXPECT_EQ(client->ResultStatus(), PGRES_FATAL_ERROR);
    EXPECT_EQ(client->ResultErrorMessage(), syntax); // the result stays set

    // An empty statement throws too and sets PGRES_EMPTY_QUERY. LastSQL still holds the last
    // statement that succeeded, not the failed or empty ones.
    EXPECT_NE(errorOf<EPQError>([&] { client->ExecSQL(QString()); }), QStringLiteral("no error"));
    EXPECT_EQ(client->ResultStatus(), PGRES_EMPTY_QUERY);
    EXPECT_EQ(client->LastSQL(), QStringLiteral("CREATE TEMP TABLE t (a int, b text)"));
}

TEST(PQCompoTest, FieldsReadByNameNullAsEmptyAndIntegersStrictly) {
    auto client = connectedClient();
    client->ExecSQL(QStringLiteral("SELECT 12 AS num, NULL::text AS nothing, 'x1' AS word, "
                                   "' 7'::char(4) AS padded"));
    const auto rows = client->GetResultset();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(client->ResultStatus(), PGRES_FATAL_ERROR); // taken over by the result set
    EXPECT_EQ(rows->FieldCount(), 4);
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NUM"))->AsInteger(), 12); // unquoted: any case
    // char(4) pads ' 7' to four characters. AsString returns them as stored, while AsInteger
    // ignores the surrounding blanks.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("padded"))->AsString(), QStringLiteral(" 7  "));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("padded"))->AsInteger(), 7);
    // SQL NULL reads as a null QString, but AsInteger throws for it as it does for any non-number.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("nothing"))->AsString(), QString());
    // An unknown column name gives nullptr instead of throwing.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(
        errorOf<EConvertError>([&] { rows->FieldByName(QStringLiteral("word"))->AsInteger(); }),
        QStringLiteral("'x1' is not a valid integer value"));
    EXPECT_THROW(rows->FieldByName(QStringLiteral("nothing"))->AsInteger(), EConvertError);
    // Fields takes a zero-based column position.
    EXPECT_EQ(rows->Fields(2).FieldName(), QStringLiteral("word"));
}

TEST(PQCompoTest, IntegersAreBlanksAroundAnOptionalMinusAndAsciiDigitsWithin32Bits) {
    const struct {
        const char* text;
        const char* expected; // the number, or "error"
    } cases[] = {{"7", "7"},
                 {" 7", "7"},
                 {"7 ", "7"},
                 {" -12 ", "-12"},
                 {"007", "7"},
                 {"2147483647", "2147483647"},
                 {"-2147483648", "-2147483648"},
                 {"+7", "error"},
                 {"１", "error"},
                 {"0x10", "error"},
                 {"", "error"},
                 {" ", "error"},
                 {"-", "error"},
                 {"- 7", "error"},
                 {"7 7", "error"},
                 {"2147483648", "error"},
                 {"-2147483649", "error"},
                 {"\t7", "error"}};
    // Every case goes into a single row as a text column, in order, so column i holds
    // cases[i].text.
    auto client = connectedClient();
    QStringList columns;
    for (const auto& c : cases)
        columns << QStringLiteral("'%1'::text").arg(QString::fromUtf8(c.text));
    client->ExecSQL(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    const auto rows = client->GetResultset();
    ASSERT_NE(rows, nullptr);
    // Only the plain space counts as a blank, so a leading tab fails. Values one beyond either
    // 32-bit limit fail instead of wrapping around.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QString got;
        try {
            got = QString::number(rows->Fields(i).AsInteger());
        } catch (const EConvertError&) {
            got = QStringLiteral("error");
        }
        EXPECT_EQ(got, QString::fromUtf8(cases[i].expected)) << cases[i].text;
    }
}

TEST(PQCompoTest, DisconnectFreesTheResultSetsTheCallerKept) {
    auto client = connectedClient();
    client->ExecSQL(QStringLiteral("SELECT 1 AS a"));
    // Each GetResultset hands out a new set that the client also keeps track of. OpenResultsets
    // counts the sets not yet freed.
    auto first = client->GetResultset();
    client->ExecSQL(QStringLiteral("SELECT 2 AS a"));
    auto second = client->GetResultset();
    client->ExecSQL(QStringLiteral("SELECT 3 AS a"));
    {
        auto freed = client->GetResultset();
        EXPECT_EQ(client->OpenResultsets(), 3);
    }
    // The set that went out of scope was freed and dropped from the count, taking it from 3 to 2.
    EXPECT_EQ(client->OpenResultsets(), 2);

    QSignalSpy closed(client.get(), &TPQCompo::OnClose);
    client->Disconnect();
    EXPECT_EQ(closed.count(), 1);
    // Disconnect released both sets still held, so first and second stay usable objects whose
    // contents are gone.
    EXPECT_EQ(client->OpenResultsets(), 0);
    EXPECT_FALSE(client->Connected());
    // The sets the caller still holds read as empty.
    EXPECT_EQ(first->RecordCount(), 0);
    EXPECT_EQ(second->FieldByName(QStringLiteral("a")), nullptr);
}

TEST(PQCompoTest, DisconnectEndsAStartedCopyInEitherDirection) {
    // One statement leaves the connection sending rows to the client; the other leaves it waiting
    // for rows from the client. Neither may block Disconnect or a fresh Connect on the same
    // client.
    for (const char* statement : {"COPY (SELECT 1) TO STDOUT", "COPY t FROM STDIN"}) {
        SCOPED_TRACE(statement);
        auto client = connectedClient();
        // The temporary table is needed only by the COPY FROM case.
        client->ExecSQL(QStringLiteral("CREATE TEMP TABLE t (a int)"));
        client->ExecSQL(QString::fromLatin1(statement));
        client->Disconnect();
        EXPECT_FALSE(client->Connected());
        client->Connect();
        EXPECT_EQ(queryValue(*client, QStringLiteral("SELECT 1")), QStringLiteral("1"));
    }
}

TEST(PQCompoTest, JapaneseTextArrivesIntactThroughShiftJis) {
    // UTF8 server: 髙 ～ － ① as code page 932 has them; ¥ arrives as 0x5C.
    auto client = connectedClient();
    EXPECT_EQ(queryValue(*client, QStringLiteral("SELECT NAME FROM TBL_PTINF WHERE PTID = 1001")),
              QStringLiteral("髙橋 花子"));
    EXPECT_EQ(
        queryValue(*client, QStringLiteral("SELECT HOME_ADRS FROM TBL_PTINF WHERE PTID = 1001")),
        QStringLiteral("東京都渋谷区神宮前１－２－３ ～ ①"));
    EXPECT_EQ(queryValue(*client, QStringLiteral("SELECT '¥100'")), QStringLiteral("\\100"));

    // EUC_JP server, rows written by a Shift-JIS client.
    auto older = connectedClient(QStringLiteral("orca_eucjp"));
    // The concatenation happens on the server, so one value shows that both columns came through
    // the conversion to Shift-JIS.
    EXPECT_EQ(queryValue(*older, QStringLiteral("SELECT NAME || HOME_ADRS FROM TBL_PTINF")),
              QStringLiteral("渡邊 一郎大阪府１－２～３"));

    // A character Shift-JIS lacks makes the statement fail on the server.
    const QString lacking = errorOf<EPQError>(
        [&] { client->ExecSQL(QStringLiteral("SELECT NAME FROM TBL_PTINF WHERE PTID = 1005")); });
    EXPECT_TRUE(lacking.contains(QStringLiteral("has no equivalent in encoding \"SJIS\"")))
        << lacking.toStdString();
}

TEST(PQCompoTest, NoticesAndNotificationsReachTheirEvents) {
    auto listener = connectedClient();
    // The notice is delivered during the same ExecSQL call, so it can be counted right after
    // without waiting. Its second argument is the text with its severity prefix.
    QSignalSpy notices(listener.get(), &TPQCompo::OnNoticeMessage);
    listener->ExecSQL(QStringLiteral("DO $$ BEGIN RAISE NOTICE 'お知らせ'; END $$"));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("NOTICE:  お知らせ"));

    // Polling runs every 50 ms once switched on, and LISTEN registers the channel for this session
    // only.
    listener->SetNotificationInterval(50);
    listener->SetUseNotification(true);
    listener->ExecSQL(QStringLiteral("LISTEN karte_changed"));
    QSignalSpy notified(listener.get(), &TPQCompo::OnPQNotify);

    auto sender = connectedClient();
    // The notification's second argument is the sending session's backend process id, which the
    // sender reads from its own session.
    const int senderPid = queryValue(*sender, QStringLiteral("SELECT pg_backend_pid()")).toInt();
    sender->ExecSQL(QStringLiteral("NOTIFY karte_changed"));
    ASSERT_TRUE(notified.wait(5000));
    EXPECT_EQ(notified[0][1].toInt(), senderPid);
    EXPECT_EQ(notified[0][2].toString(), QStringLiteral("karte_changed"));

    // A handler may disconnect from inside a poll; the poller ends without waiting on itself.
    QObject::connect(listener.get(), &TPQCompo::OnPQNotify, listener.get(),
                     [&] { listener->Disconnect(); });
    sender->ExecSQL(QStringLiteral("NOTIFY karte_changed"));
    ASSERT_TRUE(notified.wait(5000));
    // wait returning true shows the handler ran and the poll finished, even though the handler
    // closed the connection.
    EXPECT_FALSE(listener->Connected());

    // Switched off while connected: no more polls.
    listener->Connect();
    listener->ExecSQL(QStringLiteral("LISTEN karte_changed"));
    listener->SetUseNotification(false);
    sender->ExecSQL(QStringLiteral("NOTIFY karte_changed"));
    // 300 ms is six poll intervals of 50 ms, long enough for a delivery had polling still been on.
    EXPECT_FALSE(notified.wait(300));
}

TEST(PQCompoTest, AMissingLibraryOrFunctionIsNamed) {
    // The library is only loaded on Connect, so building a PQLibrary for a missing file does not
    // fail.
    PQLibrary missing("libpq-missing.so.5");
    TPQCompo client(nullptr, missing);
    EXPECT_EQ(errorOf<PQDllLoadErr>([&] { client.Connect(); }),
              QStringLiteral("libpq-missing.so.5 load failed."));
    EXPECT_FALSE(client.Connected());

    // libc loads but lacks libpq's functions, and the error names both the library and the missing
    // function.
    PQLibrary wrong("libc.so.6");
    TPQCompo other(nullptr, wrong);
    EXPECT_EQ(errorOf<DLLAddressErr>([&] { other.Connect(); }),
              QStringLiteral("libc.so.6: function PQconnectStart not found."));
}
