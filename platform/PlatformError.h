#pragma once

#include <stdexcept>
#include <string>

/// A failing platform operation (file, stream or registry). The core throws these and never catches
/// them: they end every operation up to the command that started it, which reports the message
/// once. The message is the text the window shows; `Path()` names the file or folder the failure
/// happened on, for a front end that reports many failures of one run.
class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const std::string& message, std::string path = {})
        : std::runtime_error(message), path(std::move(path)) {}

    /// The file or folder concerned; empty where the failure concerns none (a registry value, a
    /// buffer of no file).
    const std::string& Path() const { return path; }

private:
    std::string path;
};

/// The file cannot be opened for reading.
class EFOpenError : public EPlatformError {
public:
    explicit EFOpenError(const std::string& path)
        : EPlatformError("Cannot open file " + path, path) {}
};

/// The file cannot be opened for rewriting (read-only, no write access, ...).
class EFCreateError : public EPlatformError {
public:
    explicit EFCreateError(const std::string& path)
        : EPlatformError("Cannot create file " + path, path) {}
};

/// Fewer bytes could be read than the file holds.
class EReadError : public EPlatformError {
public:
    explicit EReadError(std::string path = {})
        : EPlatformError("Stream read error", std::move(path)) {}
};

/// Fewer bytes could be written than asked for (full disk, file size limit, I/O error).
class EWriteError : public EPlatformError {
public:
    explicit EWriteError(std::string path = {})
        : EPlatformError("Stream write error", std::move(path)) {}
};

/// A buffer could not grow.
class EOutOfMemory : public EPlatformError {
public:
    explicit EOutOfMemory(std::string path = {})
        : EPlatformError("Out of memory while expanding memory stream", std::move(path)) {}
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
