#pragma once

#include "convert/LineEndingPass.h"
#include "platform/ByteSink.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

/// Passes the bytes written to it on to another sink from a thread of its own, in order, so that
/// the system's copy of a big file's new content into the file overlaps the reading and converting
/// of the next bytes instead of following it: each takes about as long as the other. The bytes are
/// copied into a few chunks of memory, which the writing thread hands on as they fill; so no more
/// memory is held than those chunks, whatever the size of what is written.
class WriteBehind final : public ByteSink {
public:
    /// The size of each chunk: the most that goes to `destination` at once.
    static constexpr std::size_t chunkSize = std::size_t{1} << 20;
    static constexpr std::size_t chunkCount = 4;

    /// Memory for the chunks, kept from one file to the next: fresh memory costs more at its
    /// first touch than writing from a thread of its own saves.
    using Memory = std::array<PassMemory, chunkCount>;

    /// Starts the writing thread for `destination`, which must outlive this object and be written
    /// to by nobody else meanwhile. The chunks are taken from `memory`, which must outlive this
    /// object too. Throws EOutOfMemory, std::system_error when no thread starts.
    WriteBehind(ByteSink& destination, Memory& memory);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    /// Stops the writing thread once its current write returns; bytes not yet written are dropped.
    /// `destination` is then no longer written to.
    ~WriteBehind() override;

    /// Takes the bytes for writing. Throws the error that `destination` threw on an earlier write,
    /// when one failed: nothing more is written after it.
    void Write(const char* data, std::size_t size) override;

    /// Returns once every byte taken is written to `destination`. Throws the error that
    /// `destination` threw, when a write failed.
    void Flush();

private:
    struct Chunk {
        char* bytes = nullptr;
        std::size_t filled = 0;
    };

    /// Hands the chunk being filled to the writing thread and waits for the next to be free.
    void Submit();
    /// Throws the writing thread's error, if it met one. Needs the lock.
    void ThrowFailure() const;
    void WriteSubmitted();

    ByteSink& destination;
    std::array<Chunk, chunkCount> chunks;
    // The chunk being filled, and the oldest of those submitted; `submitted` chunks from that on
    // wait for the writing thread or are being written.
    std::size_t filling = 0;
    std::size_t oldest = 0;
    std::size_t submitted = 0;
    bool stopping = false;
    std::exception_ptr failure;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::thread writer;
};
