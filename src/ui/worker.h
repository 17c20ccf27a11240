// A thread of its own for the window's long work (a folder walk, a preview
// pass, a plan, a run), so that the window keeps painting and answering
// while it goes on. Jobs run one after another in the order given; each is
// handed a flag that asks it to stop. A worker made without a thread (for
// hosts that have none: the tests' fakes, the screenshot program) runs each
// job at once on the caller's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zv {

class Worker {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    explicit Worker(bool threaded) : threaded(threaded) {}
    // Stops the running job, drops the waiting ones and waits for the thread.
    ~Worker() { shutdown(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues the job (or runs it now, without a thread).
    void submit(Job job);
    // Asks the running job to stop and drops the ones still waiting.
    void stopAll();
    // Waiting jobs are dropped, the running one asked to stop, and the
    // thread waited for. The worker takes no more jobs.
    void shutdown();
    // A job is running or waiting.
    bool busy() const;

private:
    void loop();

    const bool threaded;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> waiting;
    std::shared_ptr<std::atomic<bool>> currentStop;
    bool running = false;
    bool closed = false;
    std::thread thread;
};

}  // namespace zv
