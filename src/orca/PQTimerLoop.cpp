/*
 * Paces the poller through one shared State: the thread sleeps on the condition variable for the
 * interval, posts one poll to the context's queue, then sleeps again until the poll sets pollDone
 * or stop sets stopped.
 */
#include "orca/PQTimerLoop.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Shared by the thread, the posted polls and the owner; a poll that arrives after the stop
// finds `stopped` set and does nothing.
struct TPQTimerLoop::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    bool pollDone = false;
    std::atomic<int> intervalMs;
};

TPQTimerLoop::TPQTimerLoop(QObject* context, std::function<void()> poll, int intervalMs)
    : state_(std::make_shared<State>()) {
    state_->intervalMs = intervalMs;
    // The thread and each posted poll hold their own shared_ptr to State, so a poll still queued
    // after the loop object is gone finds the flags alive.
    thread_ = std::thread([state = state_, target = context, poll = std::move(poll)] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            // The interval is read anew each period, which is how setInterval takes effect.
            const auto period = std::chrono::milliseconds(state->intervalMs.load());
            // True only when stopped was set; a plain timeout returns false and goes on to post a
            // poll.
            if (state->wake.wait_for(lock, period, [&] { return state->stopped; }))
                return;
            state->pollDone = false;
            // The mutex is released before posting, because the poll locks it on the window
            // thread.
            lock.unlock();
            QMetaObject::invokeMethod(
                target,
                [state, poll] {
                    {
                        std::lock_guard guard(state->mutex);
                        if (state->stopped)
                            return;
                    }
                    poll();
                    std::lock_guard guard(state->mutex);
                    state->pollDone = true;
                    state->wake.notify_all();
                },
                Qt::QueuedConnection);
            lock.lock();
            state->wake.wait(lock, [&] { return state->stopped || state->pollDone; });
            if (state->stopped)
                return;
        }
    });
}

TPQTimerLoop::~TPQTimerLoop() {
    stop();
}

void TPQTimerLoop::setInterval(int intervalMs) {
    state_->intervalMs = intervalMs;
}

void TPQTimerLoop::stop() {
    {
        std::lock_guard guard(state_->mutex);
        state_->stopped = true;
    }
    state_->wake.notify_all();
    // A second stop, such as the destructor's after an explicit call, finds the thread already
    // joined.
    if (thread_.joinable())
        thread_.join();
}
