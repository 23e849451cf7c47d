// Runs eolvert-cli folder runs over a generated tree and kills them with SIGKILL at random moments.
// After each kill every file must hold exactly its old or its new content, and nothing but a new
// content left under its temporary name beside a file still holding the old may be in the tree;
// after a run that ends by itself, every file must be converted and nothing left beside it. The
// direction turns after each such run.
//
//   interruption_stress CLI [WORK-FOLDER] [--files N] [--largest BYTES] [--kills N] [--seed N]
//                       [--huge]
//
// Without WORK-FOLDER, the work goes to a fresh folder under $TMPDIR (or /tmp).
//
// --huge also converts one sparse file of more than 4 GiB, once, and checks it byte for byte.

#include "HugeFileRun.h"
#include "StartCli.h"
#include "StressTree.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string cli;
    std::filesystem::path work;
    std::size_t files = 3000;
    std::size_t largest = 4 << 20;
    std::size_t kills = 500;
    std::uint64_t seed = 1;
    bool huge = false;
};

std::filesystem::path FreshTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/eolvert-interruption-stress-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        std::exit(2);
    }
    return pattern;
}

Options ParseArguments(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s CLI [WORK-FOLDER] [--files N] [--largest BYTES] "
                     "[--kills N] [--seed N] [--huge]\n",
                     argv[0]);
        std::exit(2);
    }
    Options options;
    options.cli = argv[1];
    int i = 2;
    if (i < argc && !std::string(argv[i]).starts_with("--"))
        options.work = argv[i++];
    else
        options.work = FreshTemporaryFolder();
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        const auto number = [&] { return i + 1 < argc ? std::stoull(argv[++i]) : 0ull; };
        if (option == "--files")
            options.files = number();
        else if (option == "--largest")
            options.largest = number();
        else if (option == "--kills")
            options.kills = number();
        else if (option == "--seed")
            options.seed = number();
        else if (option == "--huge")
            options.huge = true;
    }
    return options;
}

// What ended a run.
enum class RunEnd { Killed, Finished, Failed };

// Starts `cli` on `folder`, kills it after `killAfter` unless it ends first, and says how it ended.
// Its stderr goes to `errors`.
RunEnd RunUntil(const std::string& cli, const std::filesystem::path& folder, bool toWindows,
                Clock::duration killAfter, const std::filesystem::path& errors) {
    // Several files at once, so that a kill also finds several half-done.
    const pid_t child =
        StartCli(cli, {"-q", "-j4", toWindows ? "-w" : "-u", "-m", "*.txt", folder.string()},
                 errors.c_str());
    if (child < 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    const auto deadline = Clock::now() + killAfter;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return RunEnd::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? RunEnd::Finished : RunEnd::Failed;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Report(const StressTree::Check& check, const char* when) {
    for (const std::string& fault : check.faults)
        std::fprintf(stderr, "%s: %s\n", when, fault.c_str());
    return check.faults.empty();
}

} // namespace

int main(int argc, char* argv[]) {
    const Options options = ParseArguments(argc, argv);
    // Each line as it comes, also into a log file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::filesystem::remove_all(options.work);
    std::filesystem::create_directories(options.work);
    const auto started = Clock::now();
    const StressTree tree(options.work / "tree", {options.files, options.largest, options.seed});
    std::printf("tree: %zu files, %.1f MiB\n", options.files, tree.TotalBytes() / 1048576.0);

    std::mt19937_64 random(options.seed);
    // A kill falls anywhere in a whole run: a first run, left to finish, tells how long that is.
    const auto firstStarted = Clock::now();
    const auto errors = options.work / "cli-errors";
    if (RunUntil(options.cli, tree.Root(), true, std::chrono::hours(1), errors) !=
            RunEnd::Finished ||
        !Report(tree.Look(true), "after the first run"))
        return 1;
    Clock::duration wholeRun = Clock::now() - firstStarted;
    bool toWindows = false;
    std::size_t kills = 0, finishedRuns = 0, leftoversSeen = 0, partlyConverted = 0;
    // After a few kills a run is left to finish, and the direction turns; once the kills are done,
    // a last run must finish too. Each also removes what the kills before it left.
    constexpr std::size_t killsPerDirection = 10;
    std::size_t killsThisWay = 0;
    for (;;) {
        const bool killing = kills < options.kills && killsThisWay < killsPerDirection;
        const auto killAfter =
            killing ? std::chrono::nanoseconds(
                          random() %
                          std::chrono::duration_cast<std::chrono::nanoseconds>(wholeRun).count())
                    : std::chrono::hours(1);
        const auto runStarted = Clock::now();
        const RunEnd end = RunUntil(options.cli, tree.Root(), toWindows, killAfter, errors);
        if (end == RunEnd::Failed) {
            std::fprintf(stderr, "a run failed: %s\n", ReadText(errors).c_str());
            return 1;
        }
        const StressTree::Check check = tree.Look(toWindows);
        if (end == RunEnd::Killed) {
            ++kills;
            ++killsThisWay;
            leftoversSeen += check.leftovers;
            partlyConverted += check.converted > 0 && check.unconverted > 0;
            if (!Report(check, "after a kill"))
                return 1;
            continue;
        }
        ++finishedRuns;
        if (!Report(check, "after a finished run"))
            return 1;
        if (check.unconverted > 0 || check.leftovers > 0) {
            std::fprintf(stderr, "a finished run left %zu files unconverted, %zu beside them\n",
                         check.unconverted, check.leftovers);
            return 1;
        }
        if (kills == options.kills)
            break;
        wholeRun = std::max(wholeRun, Clock::now() - runStarted);
        toWindows = !toWindows;
        killsThisWay = 0;
    }
    std::printf("kills: %zu (%zu with the tree partly converted), runs that finished: %zu, "
                "new contents left by a kill and removed by the next run: %zu\n",
                kills, partlyConverted, finishedRuns, leftoversSeen);
    if (options.huge && !ConvertHugeFile(options.cli, options.work))
        return 1;
    std::filesystem::remove_all(options.work);
    std::printf("done in %.0f s\n", std::chrono::duration<double>(Clock::now() - started).count());
    return 0;
}
