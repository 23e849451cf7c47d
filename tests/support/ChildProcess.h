#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

/// Runs `body` in a child process, so that a limit, a changed user or a crash stays there, and
/// returns the text `body` returned. When the child does not get that far, the text says why:
/// "threw: <message>", "killed by signal N" or "exited with status N".
std::string TextFromChild(const std::function<std::string()>& body);

/// Whether this process has root's privileges, which let it step over permission bits, own
/// files for other users and become another user. A case that needs them skips without.
bool RunsAsRoot();

/// Becomes the unprivileged user and group 65534 with no supplementary groups, as
/// `setpriv --reuid=65534 --regid=65534 --clear-groups` does. Throws std::runtime_error when it
/// cannot.
void BecomeNobody();

/// The user that permission bits hold back: nobody when this process is root, else its own user.
uid_t UnprivilegedUser();

/// Becomes `UnprivilegedUser()`: nobody when this process is root, else nothing changes.
void BecomeUnprivileged();

/// Gives `path` (not what a link leads to) to `UnprivilegedUser()` and its group; fails the test
/// when it cannot.
void GiveToUnprivilegedUser(const std::string& path);

/// Sets the file size limit, with SIGXFSZ ignored so that a write past it fails with EFBIG.
void LimitFileSize(unsigned long long bytes);

/// What a program that ran to its end left.
struct ProgramOutcome {
    /// The exit status; -1 when a signal ended the program.
    int status;
    std::string out;
    std::string err;
};

/// In a child process: becomes `program` with `arguments`, or exits with status 127.
[[noreturn]] void ExecProgram(const std::string& program,
                              const std::vector<std::string>& arguments);

/// Runs `program` with `arguments` in the folder `folder`, with stdout and stderr captured (so not
/// on a terminal), and waits for it. `prepare`, when given, runs in the child first; the program
/// is opened before it, so that a user that `prepare` becomes need not reach the program's
/// folder.
ProgramOutcome RunProgram(const std::string& program, const std::string& folder,
                          const std::vector<std::string>& arguments,
                          const std::function<void()>& prepare = {});
