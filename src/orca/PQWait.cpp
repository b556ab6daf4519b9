#include "orca/PQWait.h"

#include <QSocketNotifier>

bool waitForSocket(int socket, bool forWrite, const QDeadlineTimer& deadline) {
    QSocketNotifier notifier(socket, forWrite ? QSocketNotifier::Write : QSocketNotifier::Read);
    const bool ready = waitWithEvents(deadline, [&](QEventLoop& loop, auto finish) {
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, finish);
    });
    notifier.setEnabled(false);
    return ready;
}
