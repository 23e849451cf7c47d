#include "ConvertInChild.h"

#include "convert/LineEndingConverter.h"

#include <csignal>
#include <grp.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ConvertInChild(const std::function<void()>& prepare, const std::string& path,
                           ConversionMode mode) {
    int channel[2];
    if (pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string outcome;
        try {
            prepare();
            WorkBuffer workBuffer;
            outcome = ConvertFile(path, mode, workBuffer) ? "true" : "false";
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        (void)!write(channel[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(channel[1]);
    std::string outcome;
    char chunk[256];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;)
        outcome.append(chunk, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return outcome;
}

void LimitFileSize(unsigned long long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
}

void BecomeNobody() {
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0)
        throw std::runtime_error("cannot become nobody");
}
