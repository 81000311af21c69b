// --snapshot when the write goes wrong: a disk that fills, a signal in the
// middle of a large picture, a file-size limit, a symbolic link. Each run
// checks the folder afterwards: the old file intact or the new one complete,
// and nothing else left behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "picture_runs.h"

namespace {

using namespace picture_runs;

const std::string old_bytes = "an old picture someone keeps\n";

class WholePicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("wexel-whole-picture-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        logs = folder.string() + ".logs";
        fs::create_directories(logs);
    }
    void TearDown() override
    {
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
        fs::remove_all(folder);
        fs::remove_all(logs);
    }

    void put_old_file(const fs::path& path) const { std::ofstream(path, std::ios::binary) << old_bytes; }

    fs::path folder;
    fs::path logs;  // outside the folder, so that the folder holds only what the program left
    fs::path disk;
    bool mounted = false;
};

}  // namespace

TEST_F(WholePicture, SignalDuringTheWriteLeavesTheOldFileOrNothing)
{
    // 4000x3000 takes the encoder a second or more: long enough to catch the
    // temporary file and signal while it is being written.
    struct Case {
        const char* name;
        int signal_number;
        bool old_file;
    };
    const Case cases[] = {
        {"SIGTERM, no file before", SIGTERM, false},
        {"SIGINT over an existing file", SIGINT, true},
        {"SIGHUP over an existing file", SIGHUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path picture = folder / "out.png";
        if (c.old_file) put_old_file(picture);
        const std::set<std::string> before = names_in(folder);

        const Child child =
            start({"--snapshot", picture.string(), "--size", "4000x3000", "--seconds", "0"}, logs / "err");
        while (!writing_into(child.pid, folder)) {
            int status = 0;
            if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
                FAIL() << "the program ended before its temporary file was seen: " << slurp(child.err);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(::kill(child.pid, c.signal_number), 0);
        const int status = wait_for(child);

        // Ended as the signal ends a process: a shell reports 128 + its number.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << ": " << slurp(child.err);
        EXPECT_EQ(WTERMSIG(status), c.signal_number);
        EXPECT_EQ(names_in(folder), before);
        if (c.old_file) {
            EXPECT_EQ(slurp(picture), old_bytes);
        }
        fs::remove(picture);
    }
}

TEST_F(WholePicture, KillAtAnyMomentOfTheWriteLeavesNothing)
{
    // SIGKILL cannot be caught: only a file that has no name while it is
    // written goes with the process. Killed at random moments of a large
    // write, each run leaves the old file or the new one, and nothing else.
    const fs::path picture = folder / "out.png";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment_ms(0, 1500);
    for (int round = 0; round < 5; ++round) {
        put_old_file(picture);
        const Child child =
            start({"--snapshot", picture.string(), "--size", "4000x3000", "--seconds", "0"}, logs / "err");
        int status = 0;
        bool ended = false;
        while (!ended && !writing_into(child.pid, folder)) {
            ended = ::waitpid(child.pid, &status, WNOHANG) == child.pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(ended) << "the program ended before it wrote: " << slurp(child.err);
        const int delay = moment_ms(random);
        SCOPED_TRACE("killed " + std::to_string(delay) + " ms into the write");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(child.pid, SIGKILL);
        status = wait_for(child);

        EXPECT_EQ(names_in(folder), std::set<std::string>{"out.png"});
        if (WIFSIGNALED(status)) {
            EXPECT_TRUE(slurp(picture) == old_bytes || is_whole_png(picture, 4000, 3000));
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(child.err);  // finished before the kill
            EXPECT_TRUE(is_whole_png(picture, 4000, 3000));
        }
    }
}

TEST_F(WholePicture, FileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    // The limit's signal left at its default would kill the program halfway
    // through the file; the write fails instead, with the system's words.
    // Drawn through GL ES: Mesa's Vulkan driver keeps the picture's memory in
    // memory files, which the same limit refuses, and then faults on them.
    const fs::path picture = folder / "out.png";
    put_old_file(picture);
    const Child child = start({"--snapshot", picture.string(), "--size", "1000x1000", "--seconds", "0"},
                              logs / "err", {.file_size_limit = 100 * 1024, .vulkan_drivers = "/nonexistent"});
    const int status = wait_for(child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(slurp(child.err), "wexel-saver: File too large (os error 27)\n");
    EXPECT_EQ(names_in(folder), std::set<std::string>{"out.png"});
    EXPECT_EQ(slurp(picture), old_bytes);
}

TEST_F(WholePicture, DiskThatFillsKeepsTheOldFile)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a disk that fills needs a small tmpfs, and mounting one needs root";
    }
    disk = folder / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "could not mount a small tmpfs: " << std::strerror(errno);
    }
    mounted = true;
    const fs::path picture = disk / "out.png";
    put_old_file(picture);
    const Child child = start({"--snapshot", picture.string(), "--size", "1200x1000", "--seconds", "0"}, logs / "err");
    const int status = wait_for(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(slurp(child.err), "wexel-saver: No space left on device (os error 28)\n");
    EXPECT_EQ(names_in(disk), std::set<std::string>{"out.png"});
    EXPECT_EQ(slurp(picture), old_bytes);
}

TEST_F(WholePicture, SymbolicLinksAreFollowedAndStay)
{
    // Writing through a link replaces the file it points to, as writing into
    // it in place would; the link itself stays a link.
    struct Case {
        const char* name;
        fs::path link;
        fs::path points_to;  // as written in the link
        fs::path lands_at;
        bool target_exists;
    };
    fs::create_directories(folder / "keep");
    const Case cases[] = {
        {"link to an existing file", folder / "a.png", "keep/real_a.png", folder / "keep/real_a.png", true},
        {"link to a file not there yet", folder / "b.png", "keep/real_b.png", folder / "keep/real_b.png", false},
        {"link to a link, absolute", folder / "c.png", folder / "a.png", folder / "keep/real_a.png", true},
        {"relative link read from the link's folder", folder / "keep/d.png", "../e.png", folder / "e.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target_exists && !fs::exists(c.lands_at)) put_old_file(c.lands_at);
        if (!fs::is_symlink(c.link)) fs::create_symlink(c.points_to, c.link);
        if (c.target_exists) fs::permissions(c.lands_at, fs::perms::owner_read | fs::perms::owner_write);

        const Child child = start({"--snapshot", c.link.string(), "--size", "40x30", "--seconds", "0"}, logs / "err");
        const int status = wait_for(child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << slurp(child.err);
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link), c.points_to);
        EXPECT_TRUE(is_whole_png(c.lands_at, 40, 30));
        if (c.target_exists) {
            // The replacement keeps the permissions of the file it replaced.
            EXPECT_EQ(fs::status(c.lands_at).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"a.png", "b.png", "c.png", "e.png", "keep"}));
    EXPECT_EQ(names_in(folder / "keep"), (std::set<std::string>{"real_a.png", "real_b.png", "d.png"}));
}
