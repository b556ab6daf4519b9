#pragma once
// The notification poller: a thread that only measures time. After each interval it hands
// one poll to the thread of `context` (the window thread) and waits until that poll has run,
// so every library call stays on the window thread. Stopping wakes the thread at once and
// waits for it to end; the thread itself never waits for the window thread to be free of
// anything but the poll, so stopping from the window thread cannot deadlock, not even from
// inside a poll. `context` must outlive the loop.

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class TPQTimerLoop {
public:
    TPQTimerLoop(QObject* context, std::function<void()> poll, int intervalMs);
    ~TPQTimerLoop(); // stops
    TPQTimerLoop(const TPQTimerLoop&) = delete;
    TPQTimerLoop& operator=(const TPQTimerLoop&) = delete;

    // Used from the next period on.
    void setInterval(int intervalMs);
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};
