/*
 * Gives tests ways to run code or programs in child processes. TextFromChild runs a body in a fork
 * and sends its text back through a pipe, or else reports how the child ended. RunProgram forks,
 * sends the child's stdout and stderr into memory files, runs an optional prepare step, changes
 * folder and executes the program from a descriptor it opened beforehand. The privilege helpers
 * switch to fixed ids only when running as root; otherwise they keep the current user.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadToEnd(int descriptor) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

[[noreturn]] void ExecOpened(int program, const std::string& name,
                             const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    fexecve(program, argv.data(), environ);
    _exit(127);
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

// Exceptions from the body come back as "threw: …" text. A short write exits with status 3, which
// the parent then reports instead of the text.
std::string TextFromChild(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string text;
        int status = 0;
        try {
            text = body();
        } catch (const std::exception& error) {
            text = std::string("threw: ") + error.what();
        }
        if (write(channel[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            status = 3;
        _exit(status);
    }
    // The parent closes its own write end, so the read sees end of file once the child exits. It
    // reads before waiting, so a long text cannot leave the child blocked on a full pipe.
    close(channel[1]);
    const std::string text = ReadToEnd(channel[0]);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Any nonzero exit or signal replaces the text with a description of how the child ended.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : HowItEnded(status);
}

bool RunsAsRoot() {
    return geteuid() == 0;
}

void BecomeNobody() {
    // Supplementary groups and group ids are dropped before the user id, because once root is
    // given up they can no longer be changed.
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0)
        throw std::runtime_error("cannot become nobody");
}

uid_t UnprivilegedUser() {
    return RunsAsRoot() ? 65534 : geteuid();
}

void BecomeUnprivileged() {
    if (RunsAsRoot())
        BecomeNobody();
}

void GiveToUnprivilegedUser(const std::string& path) {
    const gid_t group = RunsAsRoot() ? 65534 : getegid();
    // ASSERT_EQ only returns from this function on failure, so the calling test goes on unless it
    // checks for failures itself.
    ASSERT_EQ(lchown(path.c_str(), UnprivilegedUser(), group), 0) << path;
}

void LimitFileSize(unsigned long long bytes) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
}

void ExecProgram(const std::string& program, const std::vector<std::string>& arguments) {
    ExecOpened(open(program.c_str(), O_RDONLY | O_CLOEXEC), program, arguments);
}

ProgramOutcome RunProgram(const std::string& program, const std::string& folder,
                          const std::vector<std::string>& arguments,
                          const std::function<void()>& prepare) {
    const int out = memfd_create("stdout", MFD_CLOEXEC);
    const int err = memfd_create("stderr", MFD_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // The program is opened before prepare runs, so a prepare step that drops privileges
        // cannot block the open. O_CLOEXEC closes the descriptor at exec.
        const int opened = open(program.c_str(), O_RDONLY | O_CLOEXEC);
        try {
            if (prepare)
                prepare();
        } catch (const std::exception&) {
            // Exit codes tell the failures apart: 125 when prepare threw, 126 when chdir failed,
            // and 127 when exec failed.
            _exit(125);
        }
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        ExecOpened(opened, program, arguments);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child's writes moved the shared file offsets to the end, so both are rewound before
    // reading.
    lseek(out, 0, SEEK_SET);
    lseek(err, 0, SEEK_SET);
    // The status is -1 when the child did not exit normally, for example when a signal ended it.
    ProgramOutcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadToEnd(out),
                           ReadToEnd(err)};
    close(out);
    close(err);
    return outcome;
}
