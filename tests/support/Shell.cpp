/*
 * Small shell helpers: a PATH lookup, a run that captures both output streams, and the quoting of
 * one word.
 */
#include "Shell.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

bool HasCommand(const std::string& command) {
    return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::pair<int, std::string> RunShell(const std::string& command) {
    std::string output;
    // Appending 2>&1 sends stderr into the same pipe, so the two streams come back interleaved as
    // printed.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::array<char, 4096> buffer{};
    while (const std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // A signal that ended the shell gives -1, as a failed popen does.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
