/*
 * Ignores SIGPIPE for the whole process, so such writes fail with EPIPE.
 */
#include "platform/BrokenPipe.h"

#include <csignal>

void IgnoreBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}
