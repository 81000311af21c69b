#pragma once

// A window's show and GPU objects on a thread of their own. The thread that
// reads the user's input never waits on the GPU: it gives each painter its
// orders (a frame of a size, into the window's surface or a buffer the
// window lent) and hears back through the loop's wake-up. Nothing GPU is
// shared between painters; each window has its own instance and device, so
// no two threads ever call into the same one.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/window.h"
#include "result.h"
#include "show/show.h"

struct WindowGraphics;

// What tests add to a painter's work, on the painter's thread; the program
// leaves it empty.
struct PainterHooks {
    // Before each frame, with the window's GPU objects (to lose the device,
    // to have the library refuse what comes next).
    std::function<void(WindowGraphics& graphics)> before_frame;
    // After each frame: the show, and how often the device was made again.
    std::function<void(const Show& show, int devices_made_again)> after_frame;
};

// What a painter starts from. The source stays valid while the painter runs:
// the window is closed only once its painter has finished.
struct PainterStart {
    SurfaceSource source;
    PixelSize size;
    Show show;
    bool fps = false;  // report the frame rate every few seconds
    PainterHooks hooks;
};

// A frame to draw at the window's size now, with the scale of its pixels.
// A window drawn offscreen lends the buffer it goes to, rows
// padded_row_bytes(width) apart.
struct FrameOrder {
    PixelSize size;
    float scale = 1.0f;
    std::uint8_t* lent = nullptr;
    std::int64_t frame_period_ns = 0;  // of the display it is on
};

// How a set-up ended: on failure, whether only the process's limits stood in
// the way (another device would not fit beside those already made).
struct SetUpOutcome {
    Status status;
    bool out_of_room = false;
};

// How a frame ended. A failure ends the run; presented is false for a
// frame the surface gave no texture for.
struct FrameOutcome {
    Status status;
    bool presented = false;
    MonotonicTime next_frame;  // when the display is due for the next one
};

// What passes between the loop's thread and the painter's, under the mutex.
struct PainterMailbox {
    std::mutex mutex;
    std::condition_variable changed;
    // From the loop.
    std::optional<FrameOrder> order;
    bool stop = false;
    // From the painter.
    std::optional<SetUpOutcome> set_up;
    std::optional<FrameOutcome> frame;
    bool finished = false;  // its GPU objects are released, or it never had any
};

// Device set-ups are taken one at a time: they redirect the process's
// standard error while the drivers chatter, and the process's limits are
// weighed against the devices already made.
struct SetUpTurns {
    std::mutex mutex;
};

struct Painting;

// A painter runs on its thread, or, where a system's GPU work cannot leave
// the loop's thread (gpu_work_on_own_threads), in the calls below
// themselves, its news waiting in the mailbox all the same.
struct WindowPainter {
    std::shared_ptr<PainterMailbox> mailbox;
    std::thread thread;
    std::shared_ptr<Painting> in_place;        // the painting when it runs in the calls
    std::shared_ptr<SetUpTurns> set_up_turns;  // likewise
    std::function<void()> wake;                // likewise
};

// Starts the painter: it sets up the window's GPU objects and then draws
// each frame ordered. `wake` is called from the painter's thread whenever it
// has news.
WindowPainter start_painter(PainterStart start, std::shared_ptr<SetUpTurns> set_up_turns,
                            std::function<void()> wake);

// Orders the next frame; the painter draws one at a time, and the loop
// orders the next once the last is done.
void order_frame(WindowPainter& painter, const FrameOrder& order);

// The news since last asked.
struct PainterNews {
    std::optional<SetUpOutcome> set_up;
    std::optional<FrameOutcome> frame;
    bool finished = false;
};
PainterNews take_news(WindowPainter& painter);

// Asks the painter to stop after the frame it draws, if any, releasing its
// GPU objects on its own thread.
void ask_to_stop(WindowPainter& painter);

// Waits until the painter has finished, or the deadline; true (and the
// thread joined) when it finished.
bool wait_until_finished(WindowPainter& painter, MonotonicTime deadline);

// Lets a painter that never finished go on alone: the process ends without
// waiting for it.
void abandon(WindowPainter& painter);
