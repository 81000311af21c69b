// The program as a hostile shell starts it: standard streams closed or full,
// a FIFO whose reader has gone, resource limits set low. Whatever the shell
// does, the run ends with a status and at most one line, never by a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

struct Ended {
    int status = -1;  // 128 + n when ended by signal n, as a shell says
    std::string err;
};

// Runs the script with sh in a folder of its own, the program in $W, every
// signal at its default; standard error goes to a file, unless the script
// redirects it.
Ended run_script(const std::string& script)
{
    const fs::path folder = fs::temp_directory_path() / ("wexel-unix-limits-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path err = folder.string() + ".err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("W", WEXEL_SAVER_PATH, 1);
        const int null = ::open("/dev/null", O_RDWR);
        const int log = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(log, 2);
        // Only the three standard descriptors, as from a shell's prompt.
        ::close_range(3, ~0U, 0);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal_number, SIG_DFL);
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    std::ifstream in(err);
    Ended ended{.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw),
                .err = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    fs::remove_all(folder);
    fs::remove(err);
    return ended;
}

struct Case {
    const char* name;
    const char* script;
    int status;
    const char* err;  // a pattern for the whole of standard error
};

// A sanitized program reserves terabytes of address space for its shadow
// memory before main, so it starts under no address-space limit; its
// runtime needs descriptors of its own to check memory; and it reports the
// display libraries' own leaks at exit. Those cases say nothing of it.
#ifdef __SANITIZE_ADDRESS__
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

void expect_each(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const std::string_view script = c.script;
        if (sanitized && (script.find("ulimit -v") != script.npos || script.find("ulimit -n") != script.npos ||
                          script.find("--window") != script.npos)) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const Ended ended = run_script(c.script);
        EXPECT_EQ(ended.status, c.status) << ended.err;
        EXPECT_TRUE(std::regex_match(ended.err, std::regex(c.err))) << ended.err;
    }
}

}  // namespace

TEST(UnixStreams, OutputThatIsLostEndsWithTheSystemsReasonAndStatusOne)
{
    expect_each({
        {"usage on a full device", "exec $W -h >/dev/full", 1, "wexel-saver: No space left on device \\(os error 28\\)\n"},
        {"--help on a full device", "exec $W --help >/dev/full", 1,
         "wexel-saver: No space left on device \\(os error 28\\)\n"},
        {"bench line on a full device", "exec $W --bench --size 16x16 --seconds 0 >/dev/full", 1,
         "wexel-saver: No space left on device \\(os error 28\\)\n"},
        // A closed standard output stays closed: the driver's memory file
        // must not take its number and swallow the line.
        {"usage to a closed output", "exec $W -h >&-", 1, "wexel-saver: Bad file descriptor \\(os error 9\\)\n"},
        {"bench line to a closed output", "exec $W --bench --size 16x16 --seconds 0 >&-", 1,
         "wexel-saver: Bad file descriptor \\(os error 9\\)\n"},
        {"picture with standard input and error closed", "exec $W --snapshot out.png --size 16x16 <&- 2>&-", 0, ""},
        // The reader takes one byte and goes; the picture is far larger than
        // the pipe holds.
        {"picture into a FIFO whose reader left",
         "mkfifo pipe && (head -c 1 pipe >/dev/null &) && exec $W --snapshot pipe --size 1920x1080 --seconds 0", 1,
         "wexel-saver: Broken pipe \\(os error 32\\)\n"},
    });
}

TEST(UnixLimits, LimitsTooLowForTheRendererEndInOneLineNeverASignal)
{
    const char* address_space = "wexel-saver: the address-space limit \\(ulimit -v\\) is below the 1024 MiB the renderer needs\n";
    const char* file_size = "wexel-saver: the file-size limit \\(ulimit -f\\) is below the [0-9]+ MiB the renderer needs\n";
    expect_each({
        {"snapshot, small address space", "ulimit -v 400000; exec $W --snapshot out.png --size 640x400", 1,
         address_space},
        {"bench, small address space", "ulimit -v 400000; exec $W --bench --size 640x400 --seconds 0", 1,
         address_space},
        {"snapshot, tiny address space", "ulimit -v 100000; exec $W --snapshot out.png --size 640x400", 1,
         address_space},
        {"snapshot, address space enough", "ulimit -v 1200000; exec $W --snapshot out.png --size 640x400", 0, ""},
        // The software Vulkan driver keeps the GPU's memory in a file.
        {"snapshot, tiny file size", "ulimit -f 10; exec $W --snapshot out.png --size 640x400", 1, file_size},
        {"bench, tiny file size", "ulimit -f 10; exec $W --bench --size 640x400 --seconds 0", 1, file_size},
        {"large snapshot, file size for a small one", "ulimit -f 20000; exec $W --snapshot out.png --size 3840x2160", 1,
         file_size},
        {"snapshot, file size enough", "ulimit -f 40000; exec $W --snapshot out.png --size 640x400", 0, ""},
        // Short of descriptors the library cannot even open /dev/null to
        // keep its warnings out of standard error.
        {"snapshot, few open files", "ulimit -n 5; exec $W --snapshot out.png --size 640x400", 1,
         "wexel-saver: the open-files limit \\(ulimit -n\\) is below the 16 files the renderer needs\n"},
    });
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "the window's cases need an X display";
    expect_each({
        {"window, small address space", "ulimit -v 400000; exec $W --window", 1, address_space},
        {"window, tiny file size", "ulimit -f 10; exec $W --window", 1, file_size},
        {"window, few open files", "ulimit -n 5; exec $W --window", 1,
         "wexel-saver: the open-files limit \\(ulimit -n\\) is below the 16 files the renderer needs\n"},
    });
}
