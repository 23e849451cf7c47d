/*
 * Runs jobs on worker threads while the adding thread runs each job's follow-up strictly in adding
 * order. Entries live in `pending` from Queue until FollowOldest pops them, and `toStart` points
 * into it for workers. Under the mutex, workers mark entries ended and keep any exception for the
 * adding thread.
 */
#include "cli/OrderedJobs.h"

#include <algorithm>
#include <chrono>

namespace {

// How long the calling thread waits for a batch of jobs to end before it takes what has: what
// follows a long job (its line, the progress) comes at most this late.
constexpr auto patience = std::chrono::milliseconds(50);

} // namespace

OrderedJobs::OrderedJobs(unsigned workers, std::size_t maxPending) : maxPending(maxPending) {
    for (unsigned i = 0; i < workers; ++i)
        this->workers.emplace_back([this] { Work(); });
}

// Setting `stopping` makes each idle worker return; a running job finishes first, and entries
// never started are dropped without their follow-ups.
OrderedJobs::~OrderedJobs() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    jobAdded.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void OrderedJobs::Add(Job job, std::optional<FileIdentity> file) {
    if (workers.empty()) {
        job(inlineBuffer)();
        return;
    }
    // A file still pending holds this job back: follow-ups run, waiting for each, until no entry
    // names it.
    while (file && IsPending(*file))
        FollowOldest(true);
    Queue({std::move(job), {}, file, false, nullptr});
}

void OrderedJobs::AddStep(Then step) {
    if (workers.empty()) {
        step();
        return;
    }
    // A step is queued already ended, so no worker takes it; it runs once it is the oldest.
    Queue({{}, std::move(step), std::nullopt, true, nullptr});
}

void OrderedJobs::Queue(Pending added) {
    for (;;) {
        {
            const std::lock_guard lock(mutex);
            if (pending.size() < maxPending) {
                Pending& queued = pending.emplace_back(std::move(added));
                if (!queued.ended)
                    toStart.push_back(&queued);
                break;
            }
        }
        // Full: the older half is waited for at once. Each wake of this thread costs more than a
        // small file, so it is woken once for many of them rather than once for each.
        {
            std::unique_lock lock(mutex);
            // With maxPending 64, this waits for the 32 oldest (or, after 50 ms, the oldest
            // alone), then runs every ready follow-up before retrying.
            AwaitOldest(lock, std::max<std::size_t>(1, maxPending / 2));
        }
        while (FollowOldest(false)) {
        }
    }
    jobAdded.notify_one();
    while (FollowOldest(false)) {
    }
}

void OrderedJobs::Finish() {
    while (FollowOldest(true)) {
    }
}

void OrderedJobs::Work() {
    WorkBuffer workBuffer;
    for (;;) {
        Pending* next = nullptr;
        {
            std::unique_lock lock(mutex);
            jobAdded.wait(lock, [this] { return stopping || !toStart.empty(); });
            if (stopping)
                return;
            next = toStart.front();
            toStart.pop_front();
        }
        Then then;
        std::exception_ptr failure;
        try {
            then = next->job(workBuffer);
        } catch (...) {
            failure = std::current_exception();
        }
        bool awaitedEnded = false;
        {
            const std::lock_guard lock(mutex);
            next->then = std::move(then);
            next->failure = failure;
            next->ended = true;
            // The caller is woken only once all the entries it awaits have ended, so a batch costs
            // a single wake.
            awaitedEnded = awaited != 0 && OldestEnded(awaited);
        }
        if (awaitedEnded)
            jobEnded.notify_one();
    }
}

bool OrderedJobs::FollowOldest(bool wait) {
    Pending oldest;
    {
        std::unique_lock lock(mutex);
        if (pending.empty() || (!pending.front().ended && !wait))
            return false;
        AwaitOldest(lock, 1);
        // The entry leaves the deque under the lock, but its follow-up or rethrown exception runs
        // unlocked, so workers keep going.
        oldest = std::move(pending.front());
        pending.pop_front();
    }
    if (oldest.failure)
        std::rethrow_exception(oldest.failure);
    oldest.then();
    return true;
}

void OrderedJobs::AwaitOldest(std::unique_lock<std::mutex>& lock, std::size_t count) {
    awaited = count;
    // If `count` entries have not ended within `patience`, `awaited` drops to 1 so a worker wakes
    // this thread the moment the oldest ends.
    if (!jobEnded.wait_for(lock, patience, [this, count] { return OldestEnded(count); })) {
        awaited = 1;
        jobEnded.wait(lock, [this] { return OldestEnded(1); });
    }
    awaited = 0;
}

bool OrderedJobs::OldestEnded(std::size_t count) const {
    const auto end = pending.begin() + static_cast<std::ptrdiff_t>(std::min(count, pending.size()));
    return std::all_of(pending.begin(), end, [](const Pending& p) { return p.ended; });
}

bool OrderedJobs::IsPending(FileIdentity file) const {
    const std::lock_guard lock(mutex);
    return std::any_of(pending.begin(), pending.end(),
                       [&](const Pending& p) { return p.file == file; });
}
