#pragma once

#include <string>
#include <vector>

/// What a program that ran to its end printed, and how it ended.
struct CommandOutput {
    /// The exit status; -1 when a signal ended the program.
    int status;
    std::string out;
    std::string err;
};

/// Runs the program `arguments[0]`, found on the PATH, with the rest of `arguments` as they stand
/// (no shell sees them), stdin reading nothing, and waits for it while collecting both of its
/// outputs whole. Throws EPlatformError("Cannot run PROGRAM: REASON") when it cannot be started.
CommandOutput RunCommand(const std::vector<std::string>& arguments);
