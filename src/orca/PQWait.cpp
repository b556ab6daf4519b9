/*
 * Waits for a socket in two phases: first a blocking poll() for the quiet span, then a local event
 * loop woken by a QSocketNotifier.
 */
#include "orca/PQWait.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>

#include <poll.h>

bool waitForSocket(int socket, bool forWrite, const QDeadlineTimer& deadline,
                   const QDeadlineTimer& quietUntil, const std::function<void()>& beforeEvents) {
    for (;;) {
        // remainingTime() is -1 for a deadline that never comes.
        qint64 quiet = quietUntil.remainingTime();
        if (!deadline.isForever())
            quiet = std::min(quiet, deadline.remainingTime());
        if (quiet <= 0)
            break;
        pollfd watched{socket, short(forWrite ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&watched, 1, int(quiet));
        if (ready > 0)
            return true;
        // EINTR retries with the remaining time recomputed; a timeout or any other error moves on
        // to the event phase.
        if (ready == 0 || errno != EINTR)
            break;
    }
    // A deadline that ran out during the quiet phase returns false without running any events.
    if (deadline.hasExpired())
        return false;
    if (beforeEvents)
        beforeEvents();
    QSocketNotifier notifier(socket, forWrite ? QSocketNotifier::Write : QSocketNotifier::Read);
    const bool ready = waitWithEvents(deadline, [&](QEventLoop& loop, auto finish) {
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, finish);
    });
    notifier.setEnabled(false);
    return ready;
}
