#include "main/snapshot_progress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double quiet_for_seconds = 1.0;  // short work shows nothing
constexpr double redraw_seconds = 0.25;

std::string duration_text(double seconds)
{
    // Rounded up: "0 s left" while work remains would be a lie.
    const auto whole = static_cast<std::uint64_t>(std::ceil(std::max(seconds, 0.0)));
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

double spent_since(SnapshotProgress& progress, MonotonicTime now)
{
    const double spent = seconds_between(progress.stretch_start, now);
    progress.stretch_start = now;
    return spent;
}

}  // namespace

SnapshotProgress start_progress(std::uint64_t steps_total, std::uint64_t pictures_total, MonotonicTime now)
{
    return SnapshotProgress{
        .steps_total = steps_total, .pictures_total = pictures_total, .started = now, .stretch_start = now};
}

void count_steps(SnapshotProgress& progress, std::uint64_t steps_done, MonotonicTime now)
{
    progress.step_seconds += spent_since(progress, now);
    progress.steps_done = steps_done;
}

void count_picture(SnapshotProgress& progress, MonotonicTime now)
{
    progress.picture_seconds += spent_since(progress, now);
    ++progress.pictures_done;
}

std::optional<double> seconds_left(const SnapshotProgress& progress)
{
    if (progress.steps_done == 0 && progress.pictures_done == 0) return std::nullopt;
    double left = 0.0;
    if (progress.steps_done > 0) {
        left += static_cast<double>(progress.steps_total - progress.steps_done) * progress.step_seconds /
                static_cast<double>(progress.steps_done);
    }
    // Before the first picture is done its cost is unknown, and left out.
    if (progress.pictures_done > 0) {
        left += static_cast<double>(progress.pictures_total - progress.pictures_done) * progress.picture_seconds /
                static_cast<double>(progress.pictures_done);
    }
    return left;
}

std::string progress_line(const SnapshotProgress& progress, std::optional<double> seconds_left)
{
    // Appended piece by piece: GCC 12 warns falsely about a text literal
    // added in front of a string.
    std::string line = "wexel-saver: ";
    line += std::to_string(progress.steps_done);
    line += " of ";
    line += std::to_string(progress.steps_total);
    line += " steps, ";
    line += std::to_string(progress.pictures_done);
    line += " of ";
    line += std::to_string(progress.pictures_total);
    line += " pictures";
    if (seconds_left) {
        line += ", ";
        line += duration_text(*seconds_left);
        line += " left";
    }
    return line;
}

std::optional<std::string> progress_redraw(SnapshotProgress& progress, MonotonicTime now)
{
    if (seconds_between(progress.started, now) < quiet_for_seconds) return std::nullopt;
    // All done: the line is about to be erased, not worth drawing.
    if (progress.steps_done == progress.steps_total && progress.pictures_done == progress.pictures_total) {
        return std::nullopt;
    }
    if (progress.drawn_length > 0 && seconds_between(progress.last_drawn, now) < redraw_seconds) return std::nullopt;
    const std::string line = progress_line(progress, seconds_left(progress));
    // Spaces over whatever the longer line before left showing.
    const std::size_t cover = progress.drawn_length > line.size() ? progress.drawn_length - line.size() : 0;
    std::string text = "\r";
    text += line;
    text.append(cover, ' ');
    progress.drawn_length = line.size();
    progress.last_drawn = now;
    return text;
}

std::string progress_erase(SnapshotProgress& progress)
{
    if (progress.drawn_length == 0) return "";
    std::string text = "\r";
    text.append(progress.drawn_length, ' ');
    text += '\r';
    progress.drawn_length = 0;
    return text;
}
