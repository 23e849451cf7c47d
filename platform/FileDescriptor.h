#pragma once

#include <utility>

/// Owns an open file descriptor and closes it when it dies. -1 holds nothing.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept
        : descriptor(std::exchange(other.descriptor, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        Reset(std::exchange(other.descriptor, -1));
        return *this;
    }
    ~FileDescriptor() { Reset(); }

    int Get() const { return descriptor; }
    explicit operator bool() const { return descriptor >= 0; }

    /// Closes what is held and takes `replacement` instead.
    void Reset(int replacement = -1);

    /// Closes what is held, and says whether that went well: a file system may report a failed
    /// write only here. Afterwards nothing is held.
    bool Close();

private:
    int descriptor;
};
