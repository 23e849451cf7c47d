#pragma once

#include "TempDir.h"
#include "treescan/TreeScan.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

/// Pins what the scanner takes from the environment: a UTF-8 locale whose collation is code point
/// order, and a time zone with summer time. Constructed before any scanner of a test.
struct PinnedEnvironment {
    PinnedEnvironment();
};

/// The events of a walk, one line each ("found ", "file ", "done " and FileFound), with the
/// temporary folder written as "T".
class EventLog {
public:
    EventLog(TTreeScanner& scanner, const TempDir& dir);
    std::vector<std::string> Lines;
    /// The text of `entry` with the temporary folder written as "T".
    std::string Short(const std::string& entry) const;

private:
    std::string root;
};

/// Sets the last-write time of `path` to the given local time.
void SetLocalWriteTime(const std::string& path, int year, int month, int day, int hour, int minute,
                       int second);

/// A scanner in a pinned environment, a fresh folder to walk and the log of its events.
class ScannerTest : public ::testing::Test {
protected:
    PinnedEnvironment pinned;
    TempDir dir;
    TTreeScanner scanner;
    EventLog log{scanner, dir};
};
