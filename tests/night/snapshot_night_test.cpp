// The built program left on for a night. A held scene's picture ten hours in,
// drawn after 2.16 million frames of 1/60 s as every snapshot is, must still
// be as bright as the scene was in its first hour, and the process must have
// needed no more memory for it than for a picture an hour in.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "picture_runs.h"

namespace {

using namespace picture_runs;
using Clock = std::chrono::steady_clock;

// Moments of the first hour whose brightness the night is held to. They begin
// once the sky has finished its dusk (80 s), so the span is the held scene's.
constexpr int first_hour_pictures = 24;
constexpr const char* first_moment = "150";

struct Finished {
    int status = 0;
    double wall_seconds = 0.0;
    double cpu_seconds = 0.0;
    long peak_kib = 0;  // the largest the process's resident memory grew
};

double seconds_of(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// Waits for every child, noting each one's end as it comes.
std::map<pid_t, Finished> finish_all(std::size_t children, Clock::time_point started)
{
    std::map<pid_t, Finished> finished;
    while (finished.size() < children) {
        Finished done;
        rusage usage{};
        const pid_t pid = ::wait4(-1, &done.status, 0, &usage);
        if (pid < 0) break;
        done.wall_seconds = std::chrono::duration<double>(Clock::now() - started).count();
        done.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
        done.peak_kib = usage.ru_maxrss;
        finished[pid] = done;
    }
    return finished;
}

// Mean of the red, green and blue values of all pixels, 0 to 255.
std::optional<double> brightness(const fs::path& path)
{
    const std::optional<Picture> picture = read_picture(path);
    if (!picture || picture->rgba.empty()) return std::nullopt;
    double sum = 0.0;
    for (std::size_t i = 0; i < picture->rgba.size(); i += 4) {
        sum += picture->rgba[i] + picture->rgba[i + 1] + picture->rgba[i + 2];
    }
    return sum / (3.0 * static_cast<double>(picture->rgba.size() / 4));
}

class SnapshotNight : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("wexel-snapshot-night-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

struct SceneRuns {
    const char* scene;
    Child first_hour;  // the sequence of moments of the first hour
    Child an_hour;     // one picture at 3600 s
    Child ten_hours;   // one picture at 36000 s
};

}  // namespace

TEST_F(SnapshotNight, TenHoursInLooksAndWeighsAsTheFirstHour)
{
    // A scene with a sky, a moon and a board of bodies; and one with a board alone.
    std::vector<SceneRuns> runs;
    const Clock::time_point started = Clock::now();
    for (const char* scene : {"moon", "calm"}) {
        const std::string name = scene;
        const std::vector<std::string> show = {"--size", "640x360", "--seed", "7", "--scene", name, "--hold"};
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.end(), show.begin(), show.end());
            return args;
        };
        // All at once: the machine's cores share the ten-hour runs.
        runs.push_back({
            .scene = scene,
            .first_hour = start(with({"--snapshot", (folder / (name + "_first.png")).string(), "--frames",
                                      std::to_string(first_hour_pictures), "--from", first_moment, "--seconds", "3600"}),
                                folder / (name + "_first.err")),
            .an_hour = start(with({"--snapshot", (folder / (name + "_hour.png")).string(), "--seconds", "3600"}),
                             folder / (name + "_hour.err")),
            .ten_hours = start(with({"--snapshot", (folder / (name + "_night.png")).string(), "--seconds", "36000"}),
                               folder / (name + "_night.err")),
        });
    }
    std::map<pid_t, Finished> finished = finish_all(3 * runs.size(), started);

    for (const SceneRuns& run : runs) {
        SCOPED_TRACE(run.scene);
        const std::string name = run.scene;
        for (const Child* child : {&run.first_hour, &run.an_hour, &run.ten_hours}) {
            const int status = finished[child->pid].status;
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "status " << status << ": " << slurp(child->err);
        }

        std::vector<double> first_hour;
        for (int i = 0; i < first_hour_pictures; ++i) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "_%02d", i);
            const std::optional<double> level = brightness(folder / (name + "_first" + suffix + ".png"));
            ASSERT_TRUE(level.has_value()) << "picture " << i << " of the first hour";
            first_hour.push_back(*level);
        }
        const std::optional<double> night = brightness(folder / (name + "_night.png"));
        ASSERT_TRUE(night.has_value());
        const auto [darkest, brightest] = std::minmax_element(first_hour.begin(), first_hour.end());
        // Pieces come and go, so the moments of one hour spread over a few
        // levels, and another moment may fall a little past those caught: a
        // quarter of the spread held all twenty-four moments of the tenth
        // hour. A board that empties of pieces, or piles them up, moves by
        // more; finer drift, such as stars that stray, is for the logic test
        // of the same night to see.
        const double slack = (*brightest - *darkest) / 4.0;
        EXPECT_GE(*night, *darkest - slack);
        EXPECT_LE(*night, *brightest + slack);

        // Both runs draw one picture on one device, so what the GPU driver
        // takes is the same; two runs of one command differ by a few hundred
        // kibibytes. The show holds a quarter of a mebibyte in all, so a show
        // that grew without bound, even a few bytes a frame, passes the margin.
        const Finished& hour = finished[run.an_hour.pid];
        const Finished& ten = finished[run.ten_hours.pid];
        constexpr long margin_kib = 2 * 1024;
        EXPECT_LE(ten.peak_kib, hour.peak_kib + margin_kib);

        const Finished& sequence = finished[run.first_hour.pid];
        std::printf("%s: ten hours %.1f s CPU, %.1f s wall, peak %ld KiB; an hour %.1f s CPU, peak %ld KiB; "
                    "first hour's %d pictures %.1f s CPU\n",
                    run.scene, ten.cpu_seconds, ten.wall_seconds, ten.peak_kib, hour.cpu_seconds, hour.peak_kib,
                    first_hour_pictures, sequence.cpu_seconds);
        std::printf("%s: brightness ten hours in %.2f; first hour %.2f to %.2f\n", run.scene, *night, *darkest,
                    *brightest);
    }
}
