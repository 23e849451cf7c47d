/*
 * Fixture pieces shared by the scanner tests: a pinned locale and time zone, a log that turns each
 * scanner event into a short line, and a way to set a file's local write time.
 */
#include "ScannerTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

PinnedEnvironment::PinnedEnvironment() {
    setenv("LC_ALL", "C.UTF-8", 1);
    // POSIX rule: standard time one hour east of UTC, and summer time from the last Sunday of
    // March to the last Sunday of October at 03:00; tzset makes the C library read it now.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
}

EventLog::EventLog(TTreeScanner& scanner, const TempDir& dir) : root(dir.Path()) {
    // Replaces the scanner's three handlers, so a test that installs its own later must log for
    // itself.
    scanner.OnDirectoryFound = [this](TTreeScanner& sender) {
        Lines.push_back("found " + Short(sender.FileFound()));
    };
    scanner.OnFileFound = [this](TTreeScanner& sender) {
        Lines.push_back("file " + Short(sender.FileFound()));
    };
    scanner.OnDirectoryDone = [this](TTreeScanner& sender) {
        Lines.push_back("done " + Short(sender.FileFound()));
    };
}

std::string EventLog::Short(const std::string& entry) const {
    // Only a leading root is replaced, so /tmp/eolvert-test-abc/s/a.txt becomes T/s/a.txt.
    return entry.compare(0, root.size(), root) == 0 ? "T" + entry.substr(root.size()) : entry;
}

void SetLocalWriteTime(const std::string& path, int year, int month, int day, int hour, int minute,
                       int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether summer time applies on that date.
    local.tm_isdst = -1;
    // Access and write times get the same value; AT_SYMLINK_NOFOLLOW sets a link's own time.
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}
