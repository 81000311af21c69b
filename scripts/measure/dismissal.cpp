// Starts the saver with the given arguments, waits until it covers both
// monitors of the virtual display, moves the pointer as a user would (with
// xdotool), and
// prints in milliseconds how long after that move the last of its pictures
// was gone from the screen, and how long until the process had ended.
// Needs DISPLAY with the two 1024x768 monitors of scripts/virtual_display.sh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Whether the middle of the monitor at x offset `left` shows more than the
// bare screen and the colour every frame is cleared to.
bool drawn_at(Display* x, int left)
{
    XImage* image = XGetImage(x, DefaultRootWindow(x), left + 384, 256, 256, 256, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    int unlike = 0;
    for (int py = 0; py < image->height && unlike <= 100; py += 2) {
        for (int px = 0; px < image->width; px += 2) {
            const unsigned long p = XGetPixel(image, px, py);
            if (((p >> 16) & 0xff) > 16 || ((p >> 8) & 0xff) > 16 || (p & 0xff) > 16) ++unlike;
        }
    }
    XDestroyImage(image);
    return unlike > 100;
}

double milliseconds_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dismissal PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "dismissal: no display\n");
        return 1;
    }
    if (std::system("xdotool mousemove --sync 400 300") != 0) return 1;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 1;
    const Clock::time_point start = Clock::now();
    while (!(drawn_at(x, 0) && drawn_at(x, 1024))) {
        if (Clock::now() - start > std::chrono::seconds(90)) {
            std::fprintf(stderr, "dismissal: the saver never covered both monitors\n");
            kill(pid, SIGKILL);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Running for a while, as a saver is when someone comes back.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The move has happened once xdotool returns: the time runs from then.
    if (std::system("xdotool mousemove --sync 480 360") != 0) return 1;
    const Clock::time_point moved = Clock::now();
    double gone = -1;
    double ended = -1;
    int status = 0;
    while (ended < 0 && Clock::now() - moved < std::chrono::seconds(30)) {
        if (gone < 0 && !drawn_at(x, 0) && !drawn_at(x, 1024)) gone = milliseconds_since(moved);
        if (waitpid(pid, &status, WNOHANG) == pid) ended = milliseconds_since(moved);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (gone < 0) gone = milliseconds_since(moved);
    if (ended < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(x);
    std::printf("gone %.0f ms, ended %.0f ms\n", gone, ended);
    return 0;
}
