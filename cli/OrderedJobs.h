#pragma once

#include "convert/WorkBuffer.h"
#include "platform/FileIdentity.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/// Runs jobs on worker threads, each worker with a WorkBuffer of its own, and runs what follows
/// each job on the calling thread in the order the jobs were added, whatever order they end in:
/// so everything that follows them (printing above all) happens exactly as if the jobs had run one
/// after another. With no workers, each job and what follows it run at once, in `Add`.
///
/// At most `maxPending` jobs wait or run at once; beyond that, `Add` waits for the older half to
/// end (or, after a moment, the oldest alone), so memory and open descriptors stay bounded however
/// many jobs come.
class OrderedJobs {
public:
    /// What follows a job, on the thread that added it.
    using Then = std::function<void()>;
    /// A job: given a worker's WorkBuffer, it answers what follows it.
    using Job = std::function<Then(WorkBuffer& workBuffer)>;

    OrderedJobs(unsigned workers, std::size_t maxPending);
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    /// Jobs not yet started are dropped; those running end first.
    ~OrderedJobs();

    /// Adds `job`, whose answer runs on this thread once it and everything added before has
    /// ended. A job on `file` starts only after each earlier job on the same file has ended, so
    /// that two names of one file are never converted at once. Runs whatever is ready to follow.
    /// An exception from a job is thrown here, or from a later `Add`, `AddStep` or `Finish`, in
    /// place of what would follow it; an exception from what follows a job passes through.
    void Add(Job job, std::optional<FileIdentity> file = std::nullopt);

    /// Adds `step`, which runs on this thread once everything added before has ended.
    void AddStep(Then step);

    /// Waits for every job and runs what follows each, in order.
    void Finish();

private:
    struct Pending {
        Job job;
        Then then;
        std::optional<FileIdentity> file;
        bool ended = false;
        std::exception_ptr failure;
    };

    void Queue(Pending added);
    void Work();
    /// Runs what follows the oldest pending job, waiting for it to end when `wait`; false when
    /// nothing ran.
    bool FollowOldest(bool wait);
    /// Waits, holding `lock` on `mutex` in between, until the `count` oldest pending jobs (all,
    /// where fewer are pending) have ended, or once `patience` has passed, until the oldest has.
    void AwaitOldest(std::unique_lock<std::mutex>& lock, std::size_t count);
    /// True when the `count` oldest pending jobs (all, where fewer are pending) have ended.
    bool OldestEnded(std::size_t count) const;
    bool IsPending(FileIdentity file) const;

    WorkBuffer inlineBuffer;
    std::vector<std::thread> workers;
    std::size_t maxPending;
    mutable std::mutex mutex;
    std::condition_variable jobAdded;
    std::condition_variable jobEnded;
    // Oldest first; references stay valid while elements are added at the back.
    std::deque<Pending> pending;
    // The jobs not yet started, oldest first.
    std::deque<Pending*> toStart;
    bool stopping = false;
    // How many of the oldest jobs the calling thread waits for; 0 while it does not wait. A worker
    // wakes it only once they have all ended.
    std::size_t awaited = 0;
};
