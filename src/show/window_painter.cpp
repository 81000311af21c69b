#include "show/window_painter.h"

#include <utility>
#include <vector>

#include "platform/gpu_threads.h"
#include "platform/heap_reuse.h"
#include "platform/report_output.h"
#include "render/driver_needs.h"
#include "render/window_graphics.h"
#include "show/fps_report.h"
#include "show/frame_pacing.h"
#include "show/gpu_remedy.h"
#include "show/show_app.h"

// What lives on the painter's thread alone.
struct Painting {
    PainterStart start;
    WindowGraphics graphics;
    std::optional<MonotonicTime> last_redraw;  // absent until the first frame
    std::optional<FpsReport> report;           // only with --fps
    MonotonicTime next_frame;
    int devices_made_again = 0;  // after losses, in this run
};

namespace {

SetUpOutcome set_up(Painting& painting, SetUpTurns& turns)
{
    const std::lock_guard turn(turns.mutex);
    const PixelSize size = painting.start.size;
    // The window's pictures, four of them at once in the driver's hands.
    const std::uint64_t target_bytes = std::uint64_t{size.width} * size.height * 4 * 4;
    if (Status room = check_room_for_another_device(target_bytes); !room) {
        return SetUpOutcome{.status = room.error(), .out_of_room = true};
    }
    Result<WindowGraphics> made = set_up_graphics_for(painting.start.source, size.width, size.height);
    if (!made) return SetUpOutcome{.status = made.error()};
    painting.graphics = std::move(made.value());
    return SetUpOutcome{.status = success()};
}

// Keeps the window's device drawing: one the library lost is made again, as
// often as remedy_for allows, and the show draws on where it was. Other
// faults, and a loss with no tries left, come back to end the run.
Status tend_device(Painting& painting, SetUpTurns& turns)
{
    std::optional<DeviceFault> fault = device_fault(painting.graphics);
    if (!fault) return success();
    Error last = failure(std::move(fault->message));
    const GpuTrouble trouble = fault->lost ? GpuTrouble::DeviceLost : GpuTrouble::Refused;
    while (remedy_for(trouble, painting.devices_made_again) == Remedy::MakeAgain) {
        ++painting.devices_made_again;
        // The lost device's surface goes first: a window takes one at a time.
        release(painting.graphics);
        const SetUpOutcome made = set_up(painting, turns);
        if (made.status) return success();
        last = made.status.error();
    }
    return last;
}

// The show is asked for its sprites only once there is a texture to draw
// them into. Returns whether a frame was presented, or what the library
// refused of it.
Result<bool> draw_to_window(Painting& painting, const FrameOrder& order)
{
    WindowGraphics& graphics = painting.graphics;
    std::optional<WindowFrame> frame = acquire_frame(graphics, order.lent);
    if (!frame) return false;
    const float width = static_cast<float>(graphics.configuration.width) / order.scale;
    const float height = static_cast<float>(graphics.configuration.height) / order.scale;
    const std::vector<Sprite> sprites = draw_show(painting.start.show, width, height, order.scale);
    if (Status presented = present_frame(graphics, *frame, sprites); !presented) {
        // A device lost in the middle of the frame (its read-back, say) is
        // made again before the next one, like any other loss.
        if (const std::optional<DeviceFault> fault = device_fault(graphics); fault && fault->lost) return false;
        return presented.error();
    }
    return true;
}

FrameOutcome draw_frame(Painting& painting, SetUpTurns& turns, const FrameOrder& order)
{
    if (painting.start.hooks.before_frame) painting.start.hooks.before_frame(painting.graphics);
    if (Status tended = tend_device(painting, turns); !tended) return FrameOutcome{.status = tended.error()};
    const MonotonicTime now = monotonic_now();
    painting.next_frame = next_frame_due(painting.next_frame, now, order.frame_period_ns);
    const double dt = redraw_step(painting.last_redraw, now);
    // The window's size as its system has it now (a window drawn offscreen:
    // the size of the buffer it lent).
    if (size_changes(painting.graphics.configuration, order.size.width, order.size.height)) {
        resize(painting.graphics, order.size.width, order.size.height);
    }
    const float width = static_cast<float>(painting.graphics.configuration.width) / order.scale;
    const float height = static_cast<float>(painting.graphics.configuration.height) / order.scale;
    Show& show = painting.start.show;
    const Scene scene_before = current_scene(show);
    advance_show(show, dt, width, height);
    const Result<bool> drawn = draw_to_window(painting, order);
    if (!drawn) return FrameOutcome{.status = drawn.error()};
    // The crossfade's doubled frames are over once a scene takes over.
    if (current_scene(show) != scene_before) give_back_freed_memory();
    if (painting.report) {
        if (const std::optional<std::string> line =
                count_frame(*painting.report, now, dt, drawn.value(), current_scene(show))) {
            // Not while another window's set-up sends standard error nowhere.
            const std::lock_guard no_set_up(turns.mutex);
            write_report_line(*line);
        }
    }
    if (painting.start.hooks.after_frame) painting.start.hooks.after_frame(show, painting.devices_made_again);
    return FrameOutcome{.status = success(), .presented = drawn.value(), .next_frame = painting.next_frame};
}

void paint(Painting painting, std::shared_ptr<PainterMailbox> mailbox, std::shared_ptr<SetUpTurns> turns,
           std::function<void()> wake)
{
    const SetUpOutcome made = set_up(painting, *turns);
    const bool drawing = made.status.ok();
    {
        const std::lock_guard lock(mailbox->mutex);
        mailbox->set_up = made;
    }
    wake();
    while (drawing) {
        FrameOrder order;
        {
            std::unique_lock lock(mailbox->mutex);
            mailbox->changed.wait(lock, [&] { return mailbox->stop || mailbox->order.has_value(); });
            if (mailbox->stop) break;
            order = *std::exchange(mailbox->order, std::nullopt);
        }
        FrameOutcome outcome = draw_frame(painting, *turns, order);
        {
            const std::lock_guard lock(mailbox->mutex);
            mailbox->frame = std::move(outcome);
        }
        wake();
    }
    // Released here, on the thread that made them, before the loop may
    // close the window they were made on.
    release(painting.graphics);
    {
        const std::lock_guard lock(mailbox->mutex);
        mailbox->finished = true;
    }
    mailbox->changed.notify_all();
    wake();
}

}  // namespace

WindowPainter start_painter(PainterStart start, std::shared_ptr<SetUpTurns> set_up_turns,
                            std::function<void()> wake)
{
    const MonotonicTime now = monotonic_now();
    Painting painting{
        .start = std::move(start),
        .report = std::nullopt,
        .next_frame = now,
    };
    if (painting.start.fps) painting.report = start_report(now);
    auto mailbox = std::make_shared<PainterMailbox>();
    if (!gpu_work_on_own_threads()) {
        auto in_place = std::make_shared<Painting>(std::move(painting));
        mailbox->set_up = set_up(*in_place, *set_up_turns);
        if (!mailbox->set_up->status) {
            release(in_place->graphics);
            mailbox->finished = true;
        }
        wake();
        return WindowPainter{.mailbox = std::move(mailbox),
                             .in_place = std::move(in_place),
                             .set_up_turns = std::move(set_up_turns),
                             .wake = std::move(wake)};
    }
    std::thread thread(paint, std::move(painting), mailbox, std::move(set_up_turns), std::move(wake));
    return WindowPainter{.mailbox = std::move(mailbox), .thread = std::move(thread)};
}

void order_frame(WindowPainter& painter, const FrameOrder& order)
{
    if (painter.in_place) {
        painter.mailbox->frame = draw_frame(*painter.in_place, *painter.set_up_turns, order);
        painter.wake();
        return;
    }
    {
        const std::lock_guard lock(painter.mailbox->mutex);
        painter.mailbox->order = order;
    }
    painter.mailbox->changed.notify_all();
}

PainterNews take_news(WindowPainter& painter)
{
    const std::lock_guard lock(painter.mailbox->mutex);
    PainterMailbox& mailbox = *painter.mailbox;
    return PainterNews{.set_up = std::exchange(mailbox.set_up, std::nullopt),
                       .frame = std::exchange(mailbox.frame, std::nullopt),
                       .finished = mailbox.finished};
}

void ask_to_stop(WindowPainter& painter)
{
    if (painter.in_place) {
        if (!painter.mailbox->finished) release(painter.in_place->graphics);
        painter.mailbox->finished = true;
        return;
    }
    {
        const std::lock_guard lock(painter.mailbox->mutex);
        painter.mailbox->stop = true;
    }
    painter.mailbox->changed.notify_all();
}

bool wait_until_finished(WindowPainter& painter, MonotonicTime deadline)
{
    if (!painter.thread.joinable()) return true;
    {
        std::unique_lock lock(painter.mailbox->mutex);
        const std::int64_t left = deadline.nanoseconds - monotonic_now().nanoseconds;
        if (!painter.mailbox->changed.wait_for(lock, std::chrono::nanoseconds(std::max<std::int64_t>(left, 0)),
                                               [&] { return painter.mailbox->finished; })) {
            return false;
        }
    }
    painter.thread.join();
    return true;
}

void abandon(WindowPainter& painter)
{
    if (painter.thread.joinable()) painter.thread.detach();
}
