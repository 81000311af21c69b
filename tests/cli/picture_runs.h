#pragma once

// What the tests of --snapshot's files share: the program run as a child
// with its standard error in a file, and looks at the files it leaves.

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace picture_runs {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // 8 bits a value, rows top to bottom
};

// Nothing when the file is not a whole PNG: decoding every row proves the
// file reaches its end.
inline std::optional<Picture> read_picture(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture picture{.width = image.width, .height = image.height, .rgba = std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) return std::nullopt;
    return picture;
}

inline bool is_whole_png(const fs::path& path, std::uint32_t width, std::uint32_t height)
{
    const std::optional<Picture> picture = read_picture(path);
    return picture && picture->width == width && picture->height == height;
}

// Whether the process has a file open in the folder (named or not: a file
// without a name shows as "<folder>/#<inode> (deleted)").
inline bool writing_into(pid_t pid, const fs::path& folder)
{
    std::error_code error;
    const std::string prefix = folder.string() + "/";
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(prefix)) return true;
    }
    return false;
}

struct User {
    uid_t uid = 0;
    gid_t gid = 0;
};

struct Launch {
    // When not 0, the child's RLIMIT_FSIZE, with SIGXFSZ left at its default
    // as a shell would leave it.
    rlim_t file_size_limit = 0;
    const char* vulkan_drivers = nullptr;  // VK_ICD_FILENAMES, when given
    std::optional<User> user;              // run as this user instead of the caller
};

struct Child {
    pid_t pid = -1;
    fs::path err;
};

// In a forked child: becomes the program with these arguments.
[[noreturn]] inline void exec_program(const std::vector<std::string>& args)
{
    std::vector<std::string> text{WEXEL_SAVER_PATH};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Starts the program with its standard error to a file.
inline Child start(const std::vector<std::string>& args, const fs::path& err, const Launch& launch = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        const int log = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(log, 2);
        if (launch.file_size_limit != 0) {
            const rlimit limit{.rlim_cur = launch.file_size_limit, .rlim_max = launch.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (launch.vulkan_drivers != nullptr) ::setenv("VK_ICD_FILENAMES", launch.vulkan_drivers, 1);
        if (launch.user && (::setgroups(0, nullptr) != 0 || ::setgid(launch.user->gid) != 0 ||
                            ::setuid(launch.user->uid) != 0)) {
            ::_exit(126);
        }
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(signal_number, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        exec_program(args);
    }
    return Child{.pid = pid, .err = err};
}

inline int wait_for(const Child& child)
{
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return status;
}

}  // namespace picture_runs
