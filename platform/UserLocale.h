#pragma once

#include <memory>

/// The user's default locale, as the environment names it (LC_ALL, then LC_COLLATE, LC_CTYPE,
/// LC_TIME, ..., then LANG), independent of what the process handed to setlocale. When the
/// environment names a locale that is not installed, the C locale stands in for it, so collation
/// falls back to byte order and nothing fails.
class UserLocale {
public:
    UserLocale();
    ~UserLocale();
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    /// What the system's own routines are handed (UserLocale_posix.h).
    struct Handle;
    const Handle& Get() const { return *handle; }

private:
    std::unique_ptr<Handle> handle;
};
