/*
 * Tests that OrderedJobs runs jobs on worker threads, or with zero workers, while the follow-up
 * each job returns runs in the order the jobs were added. A job's exception comes out of Finish in
 * that job's turn, and no later follow-up runs. Jobs added with the same FileIdentity never
 * overlap.
 */
#include "cli/OrderedJobs.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A job that takes `delay` and then answers that `order` gets `index`.
OrderedJobs::Job Recording(std::chrono::milliseconds delay, std::vector<int>& order, int index) {
    // The job itself only sleeps, and the push happens in its returned follow-up, so `order`
    // records when follow-ups run, not when the jobs end.
    return [delay, &order, index](WorkBuffer&) {
        std::this_thread::sleep_for(delay);
        return OrderedJobs::Then([&order, index] { order.push_back(index); });
    };
}

TEST(OrderedJobs, WhatFollowsTheJobsRunsInTheOrderTheyWereAddedWhateverOrderTheyEndIn) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        std::vector<int> order;
        OrderedJobs jobs(workers, 4);
        for (int index = 0; index < 12; ++index) {
            // Indices 3, 7 and 11 are plain steps. The others sleep 12 - index ms, so job 0 sleeps
            // 12 ms and job 10 sleeps 2 ms: with workers, later jobs end first, yet `order` must
            // still come out ascending.
            if (index % 4 == 3)
                jobs.AddStep([&order, index] { order.push_back(index); });
            else
                jobs.Add(Recording(std::chrono::milliseconds(12 - index), order, index));
        }
        jobs.Finish();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
}

TEST(OrderedJobs, AFailedJobThrowsInItsTurnAndWhatFollowsItNeverRuns) {
    std::vector<int> order;
    std::atomic<int> started{0};
    try {
        OrderedJobs jobs(2, 8);
        jobs.Add(Recording(20ms, order, 0));
        jobs.Add([&](WorkBuffer&) -> OrderedJobs::Then {
            ++started;
            throw std::runtime_error("job 1 failed");
        });
        for (int index = 2; index < 40; ++index)
            jobs.Add(Recording(1ms, order, index));
        jobs.Finish();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "job 1 failed");
    }
    // Job 0's follow-up ran before job 1's failure surfaced, and none of jobs 2 to 39 had theirs
    // run.
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_EQ(started, 1);
}

TEST(OrderedJobs, TwoJobsOnOneFileNeverRunAtOnce) {
    // The two identities share their first field and differ in the second; every third job (index
    // % 3 == 0) uses the second one.
    const FileIdentity files[] = {{1, 10}, {1, 11}};
    std::atomic<int> running[2] = {0, 0};
    std::atomic<bool> overlapped{false};
    OrderedJobs jobs(4, 16);
    for (int index = 0; index < 40; ++index) {
        const int file = index % 3 == 0 ? 1 : 0;
        jobs.Add(
            [&, file](WorkBuffer&) {
                if (++running[file] > 1)
                    overlapped = true;
                std::this_thread::sleep_for(1ms);
                --running[file];
                return OrderedJobs::Then([] {});
            },
            files[file]);
    }
    jobs.Finish();
    EXPECT_FALSE(overlapped);
}

TEST(OrderedJobs, WhatFollowsAJobIsNotHeldUpByALongerJobAfterIt) {
    // The second job ends only once what follows the first has run: a wait for the older half of
    // a full queue must not wait for it.
    std::mutex mutex;
    std::condition_variable changed;
    bool followed = false;
    bool secondSawIt = false;
    OrderedJobs jobs(2, 4);
    jobs.Add([&](WorkBuffer&) {
        return OrderedJobs::Then([&] {
            const std::lock_guard lock(mutex);
            followed = true;
            changed.notify_all();
        });
    });
    jobs.Add([&](WorkBuffer&) {
        std::unique_lock lock(mutex);
        secondSawIt = changed.wait_for(lock, 20s, [&] { return followed; });
        return OrderedJobs::Then([] {});
    });
    // These six jobs go past the second constructor argument of 4, so adding them must not wait on
    // the blocked second job.
    for (int index = 0; index < 6; ++index)
        jobs.Add([](WorkBuffer&) { return OrderedJobs::Then([] {}); });
    jobs.Finish();
    EXPECT_TRUE(secondSawIt);
}

} // namespace
