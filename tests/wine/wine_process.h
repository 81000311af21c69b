#pragma once

// Programs of the Windows build run under Wine (and, to compare, the Linux
// build's program) as child processes of the test.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

extern char** environ;

inline const std::string windows_build = WEXEL_WINDOWS_BUILD;

// The command that runs a program of the Windows build under Wine, in the
// build's own Wine prefix.
inline std::vector<std::string> under_wine(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> command{WEXEL_WINE_RUN, windows_build + "/wine", windows_build + "/" + program};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

inline std::vector<std::string> saver_under_wine(const std::vector<std::string>& args)
{
    return under_wine("wexel-saver.exe", args);
}

inline std::vector<std::string> linux_saver(const std::vector<std::string>& args)
{
    std::vector<std::string> command{WEXEL_SAVER_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

class ChildProcess {
public:
    // Runs command in folder (the test's own when empty) with the environment
    // changes given ("NAME=value" sets, "NAME" removes). Standard output and
    // error go to files; standard input is a pipe the test may write to.
    explicit ChildProcess(const std::vector<std::string>& command, const std::string& folder = "",
                          const std::vector<std::string>& environment = {})
    {
        out_fd = anonymous_file("wexel_wine");
        err_fd = anonymous_file("wexel_wine");
        int input[2] = {-1, -1};
        if (pipe(input) != 0) return;
        in_fd = input[1];
        fcntl(in_fd, F_SETFD, FD_CLOEXEC);
        std::vector<std::string> text = command;
        std::vector<char*> argv;
        for (std::string& a : text) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_text;
        for (char** entry = environ; *entry != nullptr; ++entry) env_text.emplace_back(*entry);
        for (const std::string& change : environment) {
            const std::string name = change.substr(0, change.find('='));
            std::erase_if(env_text, [&](const std::string& e) { return e.starts_with(name + "="); });
            if (change.find('=') != std::string::npos) env_text.push_back(change);
        }
        std::vector<char*> envp;
        for (std::string& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
        posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A group of its own, so that Wine's helpers started for it end with it.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&child.pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) child.pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (running()) {
            kill(-child.pid, SIGKILL);
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
        for (int fd : {in_fd, out_fd, err_fd}) {
            if (fd >= 0) close(fd);
        }
    }

    bool running() { return child.running(); }

    // Sends the signal to the program alone and waits for its end.
    void kill_now(int signal_number)
    {
        if (!running()) return;
        kill(child.pid, signal_number);
        child.exit_status(30s);
    }

    // The exit status once the program has ended by itself within the deadline.
    std::optional<int> exit_status(std::chrono::milliseconds deadline = 90s) { return child.exit_status(deadline); }

    void write_line(const std::string& line)
    {
        const std::string text = line + "\n";
        if (in_fd >= 0 && write(in_fd, text.data(), text.size()) < 0) ADD_FAILURE() << "cannot write to the child";
    }

    std::string out() const { return file_contents(out_fd); }
    std::string err() const { return file_contents(err_fd); }

private:
    ChildExit child;
    int in_fd = -1;
    int out_fd = -1;
    int err_fd = -1;
};

struct Finished {
    std::optional<int> status;
    std::string out;
    std::string err;
    bool operator==(const Finished&) const = default;
};

inline Finished run_to_end(const std::vector<std::string>& command, const std::string& folder = "",
                           const std::vector<std::string>& environment = {})
{
    ChildProcess child(command, folder, environment);
    const std::optional<int> status = child.exit_status();
    return Finished{.status = status, .out = child.out(), .err = child.err()};
}

// Reads and closes the box captioned "Wexel" that a program which ends with
// its box puts up, through wine_helper's box command (given whole, in the
// prefix it must look in). The helper looks for a minute at a time; on a busy
// machine Wine may take longer to show the box, so it looks again while the
// program runs (ten times at most, so that a program stuck elsewhere fails
// the test rather than holding it forever).
inline Finished box_shown_by(ChildProcess& shower, const std::vector<std::string>& helper_box)
{
    Finished helper = run_to_end(helper_box);
    for (int look = 1; look < 10 && helper.status != 0 && shower.running(); ++look) helper = run_to_end(helper_box);
    return helper;
}

// Waits until every program of a prefix (the build's own unless named) has
// ended, and Wine's server with them: an uninstaller goes on in a copy of
// itself after the one started has returned, and a program run without an X
// display leaves the prefix's desktop without one for as long as the server
// lives, so that every program started meanwhile would find no GPU adapter.
inline void wait_for_wine_prefix(const std::string& prefix = windows_build + "/wine")
{
    const Finished waited = run_to_end({WEXEL_WINE_RUN, prefix, "--wait"});
    EXPECT_EQ(waited.status, 0) << waited.err;
}

// Where a prefix named to scripts/wine_run.sh lies on this side: under a
// second Wine's root (scripts/wine10.sh) the script keeps a prefix of its
// own beside the named one, since a prefix belongs to one Wine version.
inline std::string prefix_on_disk(const std::string& prefix)
{
    const char* root = std::getenv("WEXEL_WINE_ROOT");
    if (root == nullptr || *root == '\0') return prefix;
    return prefix + "-" + std::filesystem::path(root).filename().string();
}

// The version of the Wine the programs run under ("8.0", "10.0").
inline std::string wine_version()
{
    std::string version = run_to_end(under_wine("wine_helper.exe", {"version"})).out;
    if (version.ends_with("\n")) version.pop_back();
    return version;
}

inline void PrintTo(const Finished& finished, std::ostream* os)
{
    *os << "status " << (finished.status ? std::to_string(*finished.status) : "none (still running)") << ", out \""
        << finished.out << "\", err \"" << finished.err << "\"";
}
