/*
 * Builds a null-terminated argv with `cli` itself as argv[0] and spawns it with the current
 * environment. Its stdout goes to /dev/null, and its stderr, when a path is given, goes to that
 * file, truncated first.
 */
#include "StartCli.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

pid_t StartCli(const std::string& cli, const std::vector<std::string>& arguments,
               const char* errors) {
    std::vector<char*> argv{const_cast<char*>(cli.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errors)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors,
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, cli.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code instead of setting errno, so the code is copied into
    // errno here.
    if (spawned != 0) {
        errno = spawned;
        return -1;
    }
    return child;
}
