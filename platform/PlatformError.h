#pragma once

#include <stdexcept>
#include <string>

/// A failing platform operation (file, stream or registry). The core throws these and never catches
/// them: they end every operation up to the command that started it, which reports the message
/// once.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The file cannot be opened for reading.
class EFOpenError : public EPlatformError {
public:
    explicit EFOpenError(const std::string& path) : EPlatformError("Cannot open file " + path) {}
};

/// The file cannot be opened for rewriting (read-only, no write access, ...).
class EFCreateError : public EPlatformError {
public:
    explicit EFCreateError(const std::string& path)
        : EPlatformError("Cannot create file " + path) {}
};

/// Fewer bytes could be read than the file holds.
class EReadError : public EPlatformError {
public:
    EReadError() : EPlatformError("Stream read error") {}
};

/// Fewer bytes could be written than asked for (full disk, file size limit, I/O error).
class EWriteError : public EPlatformError {
public:
    EWriteError() : EPlatformError("Stream write error") {}
};

/// A buffer could not grow.
class EOutOfMemory : public EPlatformError {
public:
    EOutOfMemory() : EPlatformError("Out of memory while expanding memory stream") {}
};

/// A registry operation failed; the message names the value or key concerned.
class ERegistryException : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

/// The text an error report shows for `message`: a "." is appended when the message's last
/// character sorts after "." (so a message ending in a letter gets one, one ending in "." does
/// not).
std::string ErrorReportText(const std::string& message);
