/*
 * Runs jobs first in, first out on one thread, which starts with the first job and sleeps on a
 * condition variable between jobs. One mutex guards the queue, the closed flag and the running
 * job's stop flag. Stopping is cooperative: a running job ends early only if it reads its flag.
 */
#include "ui/worker.h"

namespace zv {

void Worker::submit(Job job) {
    if (!threaded) {
        const std::atomic<bool> never{false};
        job(never);
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    if (closed) return;
    waiting.push_back(std::move(job));
    if (!thread.joinable()) thread = std::thread([this] { loop(); });
    wake.notify_one();
}

void Worker::stopAll() {
    std::lock_guard<std::mutex> hold(lock);
    waiting.clear();
    if (currentStop) currentStop->store(true);
}

bool Worker::busy() const {
    std::lock_guard<std::mutex> hold(lock);
    return running || !waiting.empty();
}

void Worker::shutdown() {
    {
        std::lock_guard<std::mutex> hold(lock);
        closed = true;
        waiting.clear();
        if (currentStop) currentStop->store(true);
        wake.notify_one();
    }
    // Joined with the lock released: the loop has to take it again after its job to see that the
    // worker is closed, so joining under it would hang.
    if (thread.joinable()) thread.join();
}

void Worker::loop() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        wake.wait(hold, [&] { return closed || !waiting.empty(); });
        if (closed) return;
        Job job = std::move(waiting.front());
        waiting.pop_front();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        currentStop = stop;
        running = true;
        hold.unlock();
        job(*stop);
        // The job's captures go before the worker says it is idle.
        job = nullptr;
        hold.lock();
        running = false;
        currentStop.reset();
    }
}

}  // namespace zv
