/*
 * Lets a producer fill fixed chunks while a thread of its own writes them on in order. Submit
 * counts the chunk being filled as submitted and moves `filling` on; the writer takes chunks from
 * `oldest`, writes each outside the lock, then empties it and counts it off. All counters and
 * `failure` are shared under `lock`, and `changed` is signalled both ways. The writer stores the
 * first error and ends, and every later Submit or Flush rethrows it.
 */
#include "convert/WriteBehind.h"

#include <algorithm>
#include <cstring>

WriteBehind::WriteBehind(ByteSink& destination, Memory& memory) : destination(destination) {
    // Chunk pointers are set before the thread starts, so the thread may read them without the
    // lock.
    for (std::size_t chunk = 0; chunk < chunkCount; ++chunk)
        chunks[chunk].bytes = memory[chunk].Room(chunkSize);
    writer = std::thread([this] { WriteSubmitted(); });
}

WriteBehind::~WriteBehind() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    // The writer checks `stopping` before `submitted`, so chunks still waiting are dropped and
    // join waits only for a write in progress.
    writer.join();
}

void WriteBehind::Write(const char* data, std::size_t size) {
    while (size > 0) {
        Chunk& chunk = chunks[filling];
        const std::size_t taken = std::min(size, chunkSize - chunk.filled);
        std::memcpy(chunk.bytes + chunk.filled, data, taken);
        chunk.filled += taken;
        data += taken;
        size -= taken;
        if (chunk.filled == chunkSize)
            Submit();
    }
}

void WriteBehind::Flush() {
    if (chunks[filling].filled > 0)
        Submit();
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return submitted == 0 || failure; });
    ThrowFailure();
}

void WriteBehind::Submit() {
    std::unique_lock<std::mutex> guard(lock);
    ThrowFailure();
    ++submitted;
    filling = (filling + 1) % chunkCount;
    changed.notify_all();
    // After the fourth submit `filling` equals `oldest`, the chunk still being written, so the
    // producer waits until the writer frees one.
    changed.wait(guard, [this] { return submitted < chunkCount || failure; });
    ThrowFailure();
}

void WriteBehind::ThrowFailure() const {
    if (failure)
        std::rethrow_exception(failure);
}

void WriteBehind::WriteSubmitted() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return submitted > 0 || stopping; });
        if (stopping)
            return;
        Chunk& chunk = chunks[oldest];
        // The lock is dropped for the write so the producer can fill other chunks meanwhile; it
        // does not touch this one while `submitted` counts it.
        guard.unlock();
        std::exception_ptr error;
        try {
            destination.Write(chunk.bytes, chunk.filled);
        } catch (...) {
            error = std::current_exception();
        }
        guard.lock();
        // Emptied under the lock before it is counted off, so the producer finds it empty when it
        // comes round again.
        chunk.filled = 0;
        oldest = (oldest + 1) % chunkCount;
        --submitted;
        failure = error;
        changed.notify_all();
        if (failure)
            return;
    }
}
