/*
 * Starts a program with posix_spawnp, stdin read from /dev/null and stdout and stderr each sent
 * into a pipe of its own. The parent then drains both pipes with poll until each reports its end,
 * and reaps the child with waitpid. Pipe ends are made close-on-exec, so the child keeps only the
 * copies duplicated onto descriptors 1 and 2.
 */
#include "platform/CommandOutput.h"
#include "platform/FileDescriptor.h"
#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

Pipe MakePipe() {
    int ends[2];
    // O_CLOEXEC keeps these ends out of the child and of any program started meanwhile; the dup2
    // copies are not close-on-exec.
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw EPlatformError(std::string("Cannot make a pipe: ") + std::strerror(errno));
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// Reads both outputs as they come: reading one to its end first would stall a child that fills
// the other's pipe.
void CollectOutputs(FileDescriptor& out, FileDescriptor& err, CommandOutput& output) {
    pollfd waiting[2] = {{out.Get(), POLLIN, 0}, {err.Get(), POLLIN, 0}};
    std::string* texts[2] = {&output.out, &output.err};
    char chunk[65536];
    int open = 2;
    while (open > 0) {
        // A poll failure ends collection with whatever was read so far.
        if (RetryInterrupted([&] { return poll(waiting, 2, -1); }) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // A descriptor set to -1 is done; poll itself also ignores negative descriptors.
            if (waiting[i].fd < 0 || waiting[i].revents == 0)
                continue;
            const ssize_t got =
                RetryInterrupted([&] { return read(waiting[i].fd, chunk, sizeof chunk); });
            if (got > 0) {
                texts[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                waiting[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

CommandOutput RunCommand(const std::vector<std::string>& arguments) {
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.Get(), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns its error number instead of setting errno, hence strerror(failure)
    // below.
    const int failure = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        throw EPlatformError("Cannot run " + arguments[0] + ": " + std::strerror(failure));
    // Only the child's ends stay open, so the reads below end when the child does.
    out.write.Reset();
    err.write.Reset();
    CommandOutput output{-1, {}, {}};
    CollectOutputs(out.read, err.read, output);
    int status = 0;
    RetryInterrupted([&] { return waitpid(child, &status, 0); });
    // A child ended by a signal gives -1, as CommandOutput documents.
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}
