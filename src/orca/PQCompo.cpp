// TPQCompo: statements, results, notifications and closing. Connecting is in PQConnect.cpp.

#include "orca/PQCompo.h"

#include "core/Cp932.h"
#include "orca/PQErrors.h"
#include "orca/PQResultset.h"
#include "orca/PQTimerLoop.h"

#include <algorithm>
#include <cstring>

namespace {

// libpq ends its messages with a line break; a message box does not want it.
QString withoutTrailingBreaks(QString text) {
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

TPQCompo::TPQCompo(QObject* parent, PQLibrary& library) : QObject(parent), library_(library) {}

TPQCompo::~TPQCompo() {
    try {
        Disconnect();
    } catch (...) {
        // A destructor never throws; the handles are released by now in any case.
    }
}

void TPQCompo::SetNotificationInterval(int milliseconds) {
    if (milliseconds == interval_ || milliseconds <= 1 || milliseconds >= 60000)
        return;
    interval_ = milliseconds;
    if (poller_)
        poller_->setInterval(interval_);
}

void TPQCompo::SetUseNotification(bool on) {
    if (on == useNotification_)
        return;
    useNotification_ = on;
    if (!Connected())
        return;
    if (on)
        startPoller();
    else
        stopPoller();
}

bool TPQCompo::Connected() const {
    return conn_ && !connecting_ && library_.PQstatus()(conn_) == CONNECTION_OK;
}

void TPQCompo::ExecSQL(const QString& sql) {
    if (!Connected())
        throw EPQInvalidOperation(QStringLiteral("not connected."));
    clearResult();
    result_ = runStatement(encode(sql));
    // A "set client_encoding" changes how every later text is read and written.
    readClientEncoding();
    const ExecStatusType status = ResultStatus();
    switch (status) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
        break;
    case PGRES_COPY_OUT:
        copyOut_ = true;
        break;
    case PGRES_COPY_IN:
        copyIn_ = true;
        break;
    default: {
        // With no result at all, the reason is the connection's.
        const QString message = result_ ? ResultErrorMessage() : ErrorMessage();
        throw EPQError(message);
    }
    }
    lastSql_ = sql;
}

ExecStatusType TPQCompo::ResultStatus() const {
    return result_ ? library_.PQresultStatus()(result_) : PGRES_FATAL_ERROR;
}

std::unique_ptr<TPQResultset> TPQCompo::GetResultset() {
    if (!result_ || ResultStatus() != PGRES_TUPLES_OK)
        return nullptr;
    auto resultset = std::make_unique<TPQResultset>(this, result_);
    result_ = nullptr;
    resultsets_.push_back(resultset.get());
    return resultset;
}

void TPQCompo::forget(TPQResultset* resultset) {
    resultsets_.erase(std::remove(resultsets_.begin(), resultsets_.end(), resultset),
                      resultsets_.end());
}

QString TPQCompo::ErrorMessage() const {
    return conn_ ? withoutTrailingBreaks(QString::fromLocal8Bit(library_.PQerrorMessage()(conn_)))
                 : QString();
}

QString TPQCompo::ResultErrorMessage() const {
    if (!result_)
        return QString();
    auto field = [this](int code) {
        return library_.PQresultErrorField()(result_, code);
    };
    const char* primary = field(PG_DIAG_MESSAGE_PRIMARY);
    // Without the server's fields the message is libpq's own, translated into the locale's
    // encoding, whatever the client encoding.
    if (!primary)
        return withoutTrailingBreaks(
            QString::fromLocal8Bit(library_.PQresultErrorMessage()(result_)));
    QString text = decode(field(PG_DIAG_SEVERITY)) + QStringLiteral(":  ") + decode(primary);
    if (const char* detail = field(PG_DIAG_MESSAGE_DETAIL))
        text += QStringLiteral("\nDETAIL:  ") + decode(detail);
    if (const char* hint = field(PG_DIAG_MESSAGE_HINT))
        text += QStringLiteral("\nHINT:  ") + decode(hint);
    return withoutTrailingBreaks(text);
}

QString TPQCompo::CmdStatus() const {
    return result_ ? decode(library_.PQcmdStatus()(result_)) : QString();
}

void TPQCompo::clearResult() {
    if (result_)
        library_.PQclear()(result_);
    result_ = nullptr;
}

void TPQCompo::Disconnect() {
    if (!conn_)
        return;
    stopPoller();
    // The handles are let go of even when a step below fails.
    struct Release {
        TPQCompo* self;
        ~Release() { self->releaseConnection(); }
    } release{this};
    if (copyIn_ || copyOut_) {
        // A COPY OUT is simply forgotten; a COPY IN gets its end line first. Either way the
        // server is told the transfer is over.
        if (copyIn_)
            library_.PQputline()(conn_, "\\.\n");
        library_.PQendcopy()(conn_);
        copyIn_ = copyOut_ = false;
    }
}

void TPQCompo::releaseConnection() {
    PGconn* conn = std::exchange(conn_, nullptr);
    PGresult* result = std::exchange(result_, nullptr);
    copyIn_ = copyOut_ = false;
    try {
        if (result)
            library_.PQclear()(result);
        for (TPQResultset* resultset : std::exchange(resultsets_, {}))
            resultset->detach();
        if (conn)
            library_.PQfinish()(conn);
    } catch (...) {
        // Only a library that vanished can fail here; the handles are gone with it.
    }
    emit OnClose(this);
}

void TPQCompo::startPoller() {
    if (poller_)
        return;
    poller_ = std::make_unique<TPQTimerLoop>(
        this, [this] { PollNotifications(); }, interval_);
}

void TPQCompo::stopPoller() {
    // Resetting joins the thread, which never waits on the window thread but for a poll.
    poller_.reset();
}

void TPQCompo::PollNotifications() {
    // A statement in flight reads the socket itself; notifications wait for the next poll.
    if (executing_ || !Connected())
        return;
    library_.PQconsumeInput()(conn_);
    // A handler may disconnect; the loop ends with the connection.
    while (conn_) {
        PGnotify* notify = library_.PQnotifies()(conn_);
        if (!notify)
            break;
        const int pid = notify->be_pid;
        const QString channel = decode(notify->relname);
        library_.PQfreemem()(notify);
        emit OnPQNotify(this, pid, channel);
    }
}

void TPQCompo::readClientEncoding() {
    const char* name = conn_ ? library_.PQparameterStatus()(conn_, "client_encoding") : nullptr;
    if (!name || std::strcmp(name, "UTF8") == 0)
        codec_ = Codec::Utf8;
    else if (std::strcmp(name, "SJIS") == 0)
        codec_ = Codec::Cp932;
    else
        codec_ = Codec::Latin1; // keeps every byte, whatever the encoding
}

QString TPQCompo::decode(const char* bytes) const {
    if (!bytes)
        return QString();
    switch (codec_) {
    case Codec::Cp932:
        return fromCp932(QByteArray(bytes));
    case Codec::Latin1:
        return QString::fromLatin1(bytes);
    case Codec::Utf8:
        break;
    }
    return QString::fromUtf8(bytes);
}

QByteArray TPQCompo::encode(const QString& text) const {
    switch (codec_) {
    case Codec::Cp932:
        return toCp932(text);
    case Codec::Latin1:
        return text.toLatin1();
    case Codec::Utf8:
        break;
    }
    return text.toUtf8();
}

void TPQCompo::noticeProcessor(void* self, const char* message) {
    auto* compo = static_cast<TPQCompo*>(self);
    emit compo->OnNoticeMessage(compo, withoutTrailingBreaks(compo->decode(message)));
}
