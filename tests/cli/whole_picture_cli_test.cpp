// --snapshot when the write goes wrong: a disk that fills, a signal in the
// middle of a large picture, a file-size limit, a symbolic link. Each run
// checks the folder afterwards: the old file intact or the new one complete,
// and nothing else left behind.
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string old_bytes = "an old picture someone keeps\n";

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool is_whole_png(const fs::path& path, std::uint32_t width, std::uint32_t height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Decoding every row proves the file reaches its end.
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    return read && image.width == width && image.height == height;
}

struct Child {
    pid_t pid = -1;
    fs::path err;
};

// Starts the program with its standard error to a file; file_size_limit,
// when not 0, is set as the child's RLIMIT_FSIZE, with SIGXFSZ left at its
// default as a shell would leave it.
Child start(const std::vector<std::string>& args, const fs::path& err, rlim_t file_size_limit = 0,
            const char* vulkan_drivers = nullptr)
{
    std::vector<std::string> text{WEXEL_SAVER_PATH};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        const int log = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(log, 2);
        if (file_size_limit != 0) {
            const rlimit limit{.rlim_cur = file_size_limit, .rlim_max = file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (vulkan_drivers != nullptr) ::setenv("VK_ICD_FILENAMES", vulkan_drivers, 1);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(signal_number, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return Child{.pid = pid, .err = err};
}

int wait_for(const Child& child)
{
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return status;
}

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
        bool caught = false;
        while (!caught) {
            int status = 0;
            if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
                FAIL() << "the program ended before its temporary file was seen: " << slurp(child.err);
            }
            caught = names_in(folder).size() > before.size();
            if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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

TEST_F(WholePicture, FileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    // The limit's signal left at its default would kill the program halfway
    // through the file; the write fails instead, with the system's words.
    // Drawn through GL ES: Mesa's Vulkan driver keeps the picture's memory in
    // memory files, which the same limit refuses, and then faults on them.
    const fs::path picture = folder / "out.png";
    put_old_file(picture);
    const Child child = start({"--snapshot", picture.string(), "--size", "1000x1000", "--seconds", "0"},
                              logs / "err", 100 * 1024, "/nonexistent");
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
