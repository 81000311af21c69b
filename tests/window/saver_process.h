#pragma once

// The built program run as a child process, for the tests of real windows.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

extern char** environ;

class SaverProcess {
public:
    // Started as a shell starts a program in the foreground: the ending
    // signals at their defaults, none blocked. Standard error goes to a
    // file, or is closed when asked.
    explicit SaverProcess(const std::vector<std::string>& args, bool close_standard_error = false)
        : SaverProcess(WEXEL_SAVER_PATH, args, {}, close_standard_error)
    {
    }

    // Another build of the program (a test build with a seam), with
    // variables ("NAME=value") added to the environment.
    SaverProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& added_environment, bool close_standard_error = false)
    {
        err_fd = anonymous_file("wexel_window");
        std::vector<std::string> text{program};
        text.insert(text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : text) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> added = added_environment;
        std::vector<char*> envp;
        for (char** variable = environ; *variable != nullptr; ++variable) envp.push_back(*variable);
        for (std::string& variable : added) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (close_standard_error) {
            posix_spawn_file_actions_addclose(&actions, 2);
        } else {
            posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
        }
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal_number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&child.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) {
            child.pid = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;
    ~SaverProcess()
    {
        if (running()) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
        if (err_fd >= 0) close(err_fd);
    }

    bool started() const { return child.pid > 0; }

    pid_t pid() const { return child.pid; }

    bool running() { return child.running(); }

    // The exit status once the program has ended by itself within the deadline.
    std::optional<int> exit_status(std::chrono::milliseconds deadline = 90s) { return child.exit_status(deadline); }

    // Everything the program wrote to standard error so far.
    std::string err() const { return file_contents(err_fd); }

private:
    ChildExit child;
    int err_fd = -1;
};
