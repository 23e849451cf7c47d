#pragma once

#include <chrono>
#include <string>

/// One line of progress at the bottom of a terminal, on stderr, redrawn at most ten times a
/// second. Inactive (it never writes) when not asked for or when stderr is no terminal, so no
/// progress ever ends up in a pipe or a file.
class ProgressLine {
public:
    explicit ProgressLine(bool wanted);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { Clear(); }

    /// True when the line is active and was not drawn in the last tenth of a second.
    bool Due() const;

    /// Shows `text` when the line is due. Text wider than the terminal loses its start, so the
    /// line never wraps.
    void Show(const std::string& text);

    /// Removes the line, so that other output starts on a clean line.
    void Clear();

private:
    bool active;
    bool shown = false;
    bool drawnBefore = false;
    std::chrono::steady_clock::time_point lastDrawn{};
};
