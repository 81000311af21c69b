#pragma once

// What the tests that run a program as a child process share, whichever
// build the program comes from: waiting for a condition, the child's exit
// status, and the files that catch its output.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Polls the condition until it holds or the deadline passes; says which.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 90s)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// A started child, whose end is asked for without blocking.
struct ChildExit {
    pid_t pid = -1;
    std::optional<int> status;

    bool running()
    {
        if (pid <= 0 || status) return false;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return false;
        }
        return true;
    }

    // The exit status once the program has ended by itself within the deadline.
    std::optional<int> exit_status(std::chrono::milliseconds deadline = 90s)
    {
        eventually([&] { return !running(); }, deadline);
        return status;
    }
};

// A file with no name in the test's temporary folder, for a child's output
// (-1 if none can be made).
inline int anonymous_file(const std::string& prefix)
{
    std::string path = testing::TempDir() + prefix + "_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) unlink(path.c_str());
    return fd;
}

// Everything written to the file so far.
inline std::string file_contents(int fd)
{
    std::string all;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return all;
}
