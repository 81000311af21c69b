// The progress line of a long --snapshot: on a terminal (a pseudo-terminal
// here) it is drawn over in place and erased at the end; into a pipe, or for
// short work, nothing at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "picture_runs.h"

namespace {

using namespace picture_runs;

// About 300,000 steps: seconds of simulation on any machine.
const std::vector<std::string> long_work = {"--size", "8x8", "--seconds", "5000"};

struct Watched {
    pid_t pid = -1;
    int reader = -1;  // the terminal's other side, or the pipe's
};

Watched start_watched(const fs::path& picture, const std::vector<std::string>& work, bool terminal)
{
    int ours = -1;
    int theirs = -1;
    if (terminal) {
        if (::openpty(&ours, &theirs, nullptr, nullptr, nullptr) != 0) return {};
    } else {
        int ends[2];
        if (::pipe(ends) != 0) return {};
        ours = ends[0];
        theirs = ends[1];
    }
    std::vector<std::string> args{"--snapshot", picture.string()};
    args.insert(args.end(), work.begin(), work.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(theirs, 2);
        ::close(ours);
        ::signal(SIGINT, SIG_DFL);
        exec_program(args);
    }
    ::close(theirs);
    return Watched{.pid = pid, .reader = ours};
}

// Reads until `enough` holds of what came, or the writer is gone.
std::string read_until(const Watched& watched, const std::function<bool(const std::string&)>& enough)
{
    std::string all;
    char buffer[4096];
    while (!enough(all)) {
        const ssize_t got = ::read(watched.reader, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // a terminal says EIO once its last writer is gone
        all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
}

int finish(const Watched& watched)
{
    int status = 0;
    ::waitpid(watched.pid, &status, 0);
    ::close(watched.reader);
    return status;
}

class SnapshotProgressLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("wexel-progress-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

}  // namespace

TEST_F(SnapshotProgressLine, OnATerminalOnlyAndOnlyForLongWork)
{
    struct Case {
        const char* name;
        bool terminal;
        std::vector<std::string> work;
        bool line;
    };
    const Case cases[] = {
        {"long work on a terminal", true, long_work, true},
        {"short work on a terminal", true, {"--size", "8x8", "--seconds", "0"}, false},
        {"long work into a pipe", false, long_work, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path picture = folder / "out.png";
        const Watched watched = start_watched(picture, c.work, c.terminal);
        ASSERT_GT(watched.pid, 0);
        const std::string err = read_until(watched, [](const std::string&) { return false; });
        const int status = finish(watched);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        EXPECT_TRUE(is_whole_png(picture, 8, 8));
        if (c.line) {
            // Drawn over in place, never a new line, and erased at the end:
            // "\r<line>" again and again, then "\r<spaces>\r".
            static const std::regex drawn(R"(wexel-saver: \d+ of 300000 steps, 0 of 1 pictures(, \d+( min \d+)? s left)? *)");
            std::vector<std::string> pieces;
            for (std::size_t at = 0; at != std::string::npos;) {
                const std::size_t next = err.find('\r', at + 1);
                pieces.push_back(err.substr(at, next == std::string::npos ? next : next - at));
                at = next;
            }
            ASSERT_GE(pieces.size(), 3u) << err;
            EXPECT_EQ(pieces.back(), "\r");
            EXPECT_EQ(pieces[pieces.size() - 2].find_first_not_of(' ', 1), std::string::npos) << pieces[pieces.size() - 2];
            for (std::size_t i = 0; i + 2 < pieces.size(); ++i) {
                EXPECT_TRUE(pieces[i].starts_with('\r') && std::regex_match(pieces[i].substr(1), drawn)) << pieces[i];
            }
        } else {
            EXPECT_EQ(err, "");
        }
        fs::remove(picture);
    }
}

TEST_F(SnapshotProgressLine, InterruptEndsAtOnceLeavingNothing)
{
    const Watched watched = start_watched(folder / "out.png", long_work, true);
    ASSERT_GT(watched.pid, 0);
    const std::string seen = read_until(watched, [](const std::string& all) { return all.find(" left") != all.npos; });
    ASSERT_NE(seen.find(" left"), std::string::npos) << "no progress line: " << seen;
    ::kill(watched.pid, SIGINT);
    // At once: well before the work would have ended by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(watched.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(watched.pid, SIGKILL);
            ::waitpid(watched.pid, &status, 0);
            FAIL() << "still running 5 s after the interrupt";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(watched.reader);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(fs::is_empty(folder));
}
