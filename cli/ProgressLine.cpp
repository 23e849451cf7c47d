#include "cli/ProgressLine.h"

#include "platform/Terminal.h"

#include <cstdio>

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(100);

// The end of `text` that fits in `width` columns without touching the last one (a terminal wraps
// there), led by "..." when shortened; a character of several bytes is never cut in two. A
// terminal too narrow for more shows as much of "..." as fits.
std::string FitToWidth(const std::string& text, std::size_t width) {
    const std::size_t room = width > 0 ? width - 1 : 0;
    if (text.size() <= room)
        return text;
    const std::string lead = "...";
    if (room <= lead.size())
        return lead.substr(0, room);
    std::size_t start = text.size() - (room - lead.size());
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return lead + text.substr(start);
}

} // namespace

ProgressLine::ProgressLine(bool wanted) : active(wanted && IsTerminal(StandardStream::Error)) {}

bool ProgressLine::Due() const {
    return active &&
           (!drawnBefore || std::chrono::steady_clock::now() - lastDrawn >= redrawInterval);
}

void ProgressLine::Show(const std::string& text) {
    if (!Due())
        return;
    const std::string line = "\r\033[K" + FitToWidth(text, StandardErrorColumns());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    shown = true;
    drawnBefore = true;
    lastDrawn = std::chrono::steady_clock::now();
}

void ProgressLine::Clear() {
    if (!shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown = false;
}
