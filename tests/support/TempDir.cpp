/*
 * Gives tests a private temporary folder that removes itself, plus helpers that write, read and
 * create files and folders and leave a socket at a path of any length. The file helpers report
 * failure through gtest assertions, and a failed ASSERT ends only the helper, not the calling
 * test.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X in place and creates
    // the folder.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/eolvert-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path = pattern;
}

TempDir::~TempDir() {
    // Errors are ignored throughout, so one stubborn entry cannot stop the rest or make the
    // destructor throw. Each folder gets its bits back before the iterator enters it. Links are
    // skipped because permissions would act on what they lead to.
    std::error_code ignored;
    // Tests may leave read-only entries behind; give write permission back so removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (!it->is_symlink())
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, const std::string& content) {
    // Binary mode writes the bytes unchanged; trunc empties an existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void MakeDirs(const std::string& path) {
    std::filesystem::create_directories(path);
}

void MakeSocket(const std::string& path) {
    const std::filesystem::path name(path);
    // An O_PATH descriptor is enough to name the folder inside a path.
    const int folder = open(name.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0) << path;
    // The address reaches the folder through its descriptor, so that it stays short.
    const std::string shortPath =
        "/proc/self/fd/" + std::to_string(folder) + "/" + name.filename().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves at least one zero byte at the end of the zero-filled address.
    ASSERT_LT(shortPath.size(), sizeof address.sun_path);
    shortPath.copy(address.sun_path, shortPath.size());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind creates the socket file, which stays after the listener is closed.
    const int bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Both descriptors are closed before the check, so a failed bind leaks neither.
    close(listener);
    close(folder);
    ASSERT_EQ(bound, 0) << path;
}
