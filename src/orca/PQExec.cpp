// TPQCompo: running one statement without blocking the window thread, and giving it up.

#include "orca/PQCompo.h"

#include "orca/PQWait.h"
#include "pq/PQErrors.h"

#include <thread>

PGresult* TPQCompo::runStatement(const QByteArray& sql) {
    PQLibrary& pq = library_;
    if (!pq.PQsendQuery()(conn_, sql.constData()))
        return nullptr; // the reason is the connection's
    executing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{executing_};
    const QDeadlineTimer deadline = QueryTimeout > 0
                                        ? QDeadlineTimer(std::chrono::seconds(QueryTimeout))
                                        : QDeadlineTimer(QDeadlineTimer::Forever);
    // A statement answered within the first 15 ms is taken without running window events: the
    // window, locked meanwhile, is painted once, with the answer. A slower one lets the window
    // paint and its timers run while it waits.
    const QDeadlineTimer quiet(std::chrono::milliseconds(15));
    // As PQexec: the last result is kept, an error before it wins over it, and a COPY ends
    // the collecting.
    PGresult* kept = nullptr;
    for (;;) {
        while (pq.PQisBusy()(conn_)) {
            const int socket = pq.PQsocket()(conn_);
            if (socket < 0)
                break; // no connection left: the next result says so
            if (!waitForSocket(socket, false, deadline, quiet, BeforeEventsRun)) {
                if (kept)
                    pq.PQclear()(kept);
                abandonStatement();
                throw EPQError(QStringLiteral("timeout expired"));
            }
            if (!pq.PQconsumeInput()(conn_))
                break; // the connection broke: the next result says so
        }
        PGresult* result = pq.PQgetResult()(conn_);
        if (!result)
            break;
        const ExecStatusType status = pq.PQresultStatus()(result);
        if (kept && pq.PQresultStatus()(kept) == PGRES_FATAL_ERROR) {
            pq.PQclear()(result);
        } else {
            if (kept)
                pq.PQclear()(kept);
            kept = result;
        }
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH ||
            pq.PQstatus()(conn_) == CONNECTION_BAD)
            break;
    }
    return kept;
}

void TPQCompo::abandonStatement() {
    PQLibrary& pq = library_;
    // The cancel request opens a connection of its own, which would block on a server that
    // vanished; it runs on a thread of its own and nobody waits for it.
    if (PGcancel* cancel = pq.PQgetCancel()(conn_)) {
        const auto send = pq.PQcancel();
        const auto release = pq.PQfreeCancel();
        pq.beginDetachedCall();
        std::thread([&pq, cancel, send, release] {
            char error[256];
            send(cancel, error, int(sizeof error));
            release(cancel);
            pq.endDetachedCall();
        }).detach();
    }
    // A statement still in flight leaves the connection unusable; the next use logs in again.
    releaseConnection();
}
