#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "drawn_windows.h"
#include "wine_process.h"
#include "x_screen.h"

// The installer of the Windows build, run under Wine in a prefix of its own
// as a user would run it: installed, used, uninstalled.

namespace {

namespace fs = std::filesystem;

const std::string installer = windows_build + "/wexel-saver-" WEXEL_VERSION "-setup.exe";
const std::string uninstall_key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wexel";
const std::string desktop_key = "HKCU\\Control Panel\\Desktop";

std::string file_bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class WineInstaller : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the Wine tests run under scripts/test.sh";
        XSetErrorHandler(ignore_x_error);
        // The installed saver covers every monitor Wine lists: all of the
        // display's once its outputs are probed.
        ASSERT_TRUE(probe_outputs());
        ASSERT_TRUE(fs::exists(installer)) << installer << " is missing: build the windows preset first";
    }

    std::vector<std::string> in_prefix(const std::vector<std::string>& command) const
    {
        std::vector<std::string> whole{WEXEL_WINE_RUN, prefix.string()};
        whole.insert(whole.end(), command.begin(), command.end());
        return whole;
    }

    // A registry value as reg.exe prints it; nothing when it is not there.
    std::optional<std::string> registry_value(const std::string& key, const std::string& name) const
    {
        const Finished query = run_to_end(in_prefix({"reg.exe", "query", key, "/v", name}));
        if (query.status != 0) return std::nullopt;
        const std::size_t type_at = query.out.find("    REG_", query.out.find("    " + name + "    "));
        if (type_at == std::string::npos) return std::nullopt;
        const std::size_t value_at = query.out.find("    ", type_at + 4) + 4;
        const std::size_t end = query.out.find_first_of("\r\n", value_at);
        return query.out.substr(value_at, end - value_at);
    }

    bool key_exists(const std::string& key) const { return run_to_end(in_prefix({"reg.exe", "query", key})).status == 0; }

    // Every file and folder under the system folder and the program folders,
    // named relative to the prefix without resolving anything on disk.
    std::set<std::string> windows_files() const
    {
        std::set<std::string> found;
        for (const char* top : {"drive_c/windows/system32", "drive_c/Program Files", "drive_c/Program Files (x86)"}) {
            if (!fs::exists(prefix_files / top)) continue;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix_files / top)) {
                found.insert(entry.path().lexically_relative(prefix_files).string());
            }
        }
        return found;
    }

    XConnection x = open_x();
    // The prefix as named to Wine's script, and where its files lie.
    fs::path prefix = fs::path(windows_build) / "wine-installer";
    fs::path prefix_files = prefix_on_disk(prefix.string());
    fs::path system32 = prefix_files / "drive_c/windows/system32";
};

}  // namespace

TEST_F(WineInstaller, InstallsSilentlyDrawsFromWhereItIsListedAndUninstallsLeavingNothing)
{
    // A fresh prefix: what the uninstaller must leave is what was there before.
    fs::remove_all(prefix_files);
    ASSERT_EQ(run_to_end(in_prefix({"cmd.exe", "/c", "exit"})).status, 0);
    wait_for_wine_prefix(prefix.string());
    const std::set<std::string> before = windows_files();

    const Finished install = run_to_end(in_prefix({installer, "/S"}));
    ASSERT_EQ(install.status, 0) << install.err;
    wait_for_wine_prefix(prefix.string());

    // The saver where Screen Saver Settings lists it; Dawn in a folder of its
    // own, never in the system folder under its general name.
    EXPECT_EQ(file_bytes(system32 / "wexel-saver.scr"), file_bytes(windows_build + "/wexel-saver.scr"));
    EXPECT_EQ(file_bytes(system32 / "Wexel/webgpu_wrapper.dll"), file_bytes(windows_build + "/webgpu_wrapper.dll"));
    EXPECT_TRUE(fs::exists(system32 / "Wexel/webgpu_wrapper.LICENSE"));
    // Our licence beside it, as the installer showed it, with Windows' line ends.
    const std::string license = file_bytes(system32 / "Wexel/LICENSE.txt");
    EXPECT_EQ(license, file_bytes(windows_build + "/LICENSE.txt"));
    EXPECT_NE(license.find("Copyright (c) 2026 Orbenta\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(system32 / "Wexel/uninstall.exe"));
    EXPECT_FALSE(fs::exists(system32 / "webgpu_wrapper.dll"));

    // Apps & features.
    EXPECT_EQ(registry_value(uninstall_key, "DisplayName"), "Wexel");
    EXPECT_EQ(registry_value(uninstall_key, "DisplayVersion"), WEXEL_VERSION);
    EXPECT_EQ(registry_value(uninstall_key, "Publisher"), "Orbenta");
    EXPECT_EQ(registry_value(uninstall_key, "DisplayIcon"), "C:\\windows\\system32\\wexel-saver.scr,0");
    EXPECT_EQ(registry_value(uninstall_key, "UninstallString"), "\"C:\\windows\\system32\\Wexel\\uninstall.exe\"");
    EXPECT_EQ(registry_value(uninstall_key, "QuietUninstallString"),
              "\"C:\\windows\\system32\\Wexel\\uninstall.exe\" /S");
    // In KiB: at least the saver and the DLL.
    const std::optional<std::string> size = registry_value(uninstall_key, "EstimatedSize");
    ASSERT_TRUE(size);
    const auto installed_bytes = fs::file_size(system32 / "wexel-saver.scr") + fs::file_size(system32 / "Wexel/webgpu_wrapper.dll");
    EXPECT_GE(std::stoull(*size, nullptr, 16) * 1024, installed_bytes) << *size;
    // A silent install asks nothing and changes no user's screen saver.
    EXPECT_EQ(registry_value(desktop_key, "SCRNSAVE.EXE"), std::nullopt);

    // Chosen in Screen Saver Settings, Windows starts it from the system
    // folder with /s: it draws on every monitor and ends on a move.
    ASSERT_TRUE(xdotool("mousemove --sync 400 300"));
    ASSERT_EQ(run_to_end(in_prefix({"reg.exe", "add", desktop_key, "/v", "SCRNSAVE.EXE", "/d",
                                    "C:\\WINDOWS\\System32\\WEXEL-SAVER.SCR", "/f"}))
                  .status,
              0);
    {
        ChildProcess saver(in_prefix({"C:\\WINDOWS\\System32\\WEXEL-SAVER.SCR", "/s"}));
        const std::vector<Window> drawn =
            wait_for_drawn_windows(x.get(), "Wexel", saver, static_cast<std::size_t>(monitor_count()));
        EXPECT_FALSE(drawn.empty());
        ASSERT_TRUE(xdotool("mousemove --sync 460 340"));
        EXPECT_EQ(saver.exit_status(), 0);
        EXPECT_EQ(saver.err(), "");
    }

    // The uninstaller runs from a copy of itself and returns at once; the
    // copy removes everything, and the screen saver that named Wexel.
    ASSERT_EQ(run_to_end(in_prefix({"C:\\windows\\system32\\Wexel\\uninstall.exe", "/S"})).status, 0);
    wait_for_wine_prefix(prefix.string());
    const std::set<std::string> after = windows_files();
    std::vector<std::string> left;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(left));
    std::vector<std::string> lost;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
    EXPECT_TRUE(left.empty()) << "left behind: " << testing::PrintToString(left);
    EXPECT_TRUE(lost.empty()) << "removed though there before: " << testing::PrintToString(lost);
    EXPECT_FALSE(key_exists(uninstall_key));
    EXPECT_EQ(registry_value(desktop_key, "SCRNSAVE.EXE"), std::nullopt);
}

TEST_F(WineInstaller, WithoutTheCppRuntimeItSaysWhatIsMissingAndWhereToGetIt)
{
    ChildProcess setup(in_prefix({installer}), "", {"WINEDLLOVERRIDES=msvcp140,vcruntime140=d"});
    // Windows of one Wine prefix are seen only from that prefix.
    const Finished box = run_to_end(in_prefix({windows_build + "/wine_helper.exe", "box"}));
    EXPECT_EQ(box.status, 0) << "no box captioned Wexel appeared";
    // vcruntime140_1.dll needs vcruntime140.dll: it is missing too.
    EXPECT_NE(box.out.find("Wexel needs the Microsoft Visual C++ runtime, and msvcp140.dll, vcruntime140.dll, "
                           "vcruntime140_1.dll are missing. Install Microsoft's \"Visual C++ Redistributable for Visual Studio "
                           "2015\u20132022, x64\" (https://aka.ms/vs/17/release/vc_redist.x64.exe), then start "
                           "Wexel again."),
              std::string::npos)
        << box.out;
    // The installer goes on to its first page; the test ends it there.
}
