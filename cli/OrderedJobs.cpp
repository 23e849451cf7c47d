#include "cli/OrderedJobs.h"

#include <algorithm>

OrderedJobs::OrderedJobs(unsigned workers, std::size_t maxPending) : maxPending(maxPending) {
    for (unsigned i = 0; i < workers; ++i)
        this->workers.emplace_back([this] { Work(); });
}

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
    while (file && IsPending(*file))
        FollowOldest(true);
    Queue({std::move(job), {}, file, false, nullptr});
}

void OrderedJobs::AddStep(Then step) {
    if (workers.empty()) {
        step();
        return;
    }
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
        FollowOldest(true);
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
        {
            const std::lock_guard lock(mutex);
            next->then = std::move(then);
            next->failure = failure;
            next->ended = true;
        }
        jobEnded.notify_one();
    }
}

bool OrderedJobs::FollowOldest(bool wait) {
    Pending oldest;
    {
        std::unique_lock lock(mutex);
        if (pending.empty() || (!pending.front().ended && !wait))
            return false;
        jobEnded.wait(lock, [this] { return pending.front().ended; });
        oldest = std::move(pending.front());
        pending.pop_front();
    }
    if (oldest.failure)
        std::rethrow_exception(oldest.failure);
    oldest.then();
    return true;
}

bool OrderedJobs::IsPending(FileIdentity file) const {
    const std::lock_guard lock(mutex);
    return std::any_of(pending.begin(), pending.end(),
                       [&](const Pending& p) { return p.file == file; });
}
