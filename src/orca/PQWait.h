#pragma once
// Waiting on the window thread without blocking it: the wait runs a local event loop, so the
// window keeps painting and its timers keep running while libpq waits for the server.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs events until the `finish` that `arm` hooks up is called, or the deadline passes; false
// when it passed first.
template <class Arm> bool waitWithEvents(const QDeadlineTimer& deadline, Arm&& arm) {
    QEventLoop loop;
    bool ready = false;
    auto finish = [&] {
        ready = true;
        loop.quit();
    };
    arm(loop, finish);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!deadline.isForever())
        timer.start(std::chrono::milliseconds(deadline.remainingTime()));
    if (!ready)
        loop.exec();
    return ready;
}

// Waits until the socket is ready in the given direction; false when the deadline passed
// first. Until `quietUntil` it waits without running events, so that an answer that comes
// within it is taken before the window paints anything; after it, events run, and
// `beforeEvents` (when set) is called first.
bool waitForSocket(int socket, bool forWrite, const QDeadlineTimer& deadline,
                   const QDeadlineTimer& quietUntil = QDeadlineTimer(),
                   const std::function<void()>& beforeEvents = {});
