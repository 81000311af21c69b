// The saver on X with a GPU that hangs, in a test build of the program whose
// calls into the GPU library hang where the test asks: a key takes every
// window off the screen at once and the process ends, wherever the GPU
// hangs. Prints how long each took after the key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "drawn_windows.h"
#include "saver_process.h"
#include "x_screen.h"

namespace {

constexpr char title[] = "Wexel";

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(GpuHangs, AKeyTakesTheWindowsAwayAndEndsTheSaverWhereverTheGpuHangs)
{
    const XConnection x = open_x();
    ASSERT_TRUE(x) << "no X display: the window tests run under scripts/test.sh";
    const auto monitors = static_cast<std::size_t>(monitor_count());
    struct Case {
        const char* place;
        bool from_the_start;  // armed before the saver starts: its first devices hang in their making
    };
    const Case cases[] = {
        {"wait", false},
        {"scope", false},
        {"set-up", true},
        {"teardown", false},
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wexel-gpu-hangs";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const std::filesystem::path armed = folder / c.place;
        const std::filesystem::path hung = folder / (std::string(c.place) + ".hung");
        std::filesystem::remove(armed);
        std::filesystem::remove(hung);
        const auto arm = [&] { std::ofstream(armed) << c.place << '\n'; };
        if (c.from_the_start) arm();
        ASSERT_TRUE(place_pointer(400, 300));
        SaverProcess saver(WEXEL_SAVER_HANGS_PATH, {"/s"}, {"WEXEL_HANG_AT=" + armed.string()});
        if (c.from_the_start) {
            ASSERT_TRUE(eventually([&] { return windows_named(x.get(), title).size() == monitors; }))
                << saver.err();
        } else {
            ASSERT_EQ(wait_for_drawn_windows(x.get(), title, saver, monitors).size(), monitors);
            arm();
        }
        if (std::string(c.place) != "teardown") {
            ASSERT_TRUE(eventually([&] { return std::filesystem::exists(hung); })) << "the seam never hung";
        }
        const auto key = std::chrono::steady_clock::now();
        ASSERT_TRUE(xdotool("key a"));
        EXPECT_TRUE(eventually([&] { return windows_named(x.get(), title).empty(); }))
            << "a window stayed on the screen";
        const double windows_gone = milliseconds_since(key);
        EXPECT_EQ(saver.exit_status(), 0) << saver.err();
        const double process_gone = milliseconds_since(key);
        std::printf("hung in %s: windows gone %.0f ms and process %.0f ms after the key\n", c.place, windows_gone,
                    process_gone);
        EXPECT_EQ(saver.err(), "");
    }
    std::filesystem::remove_all(folder);
}
