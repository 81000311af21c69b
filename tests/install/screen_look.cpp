// Prints how many pixels of a rectangle of the X screen are lit and a
// fingerprint of what it shows: "lit hash". The installed-program tests use it
// to see that a saver draws and keeps drawing.
// Usage: screen_look X Y WIDTH HEIGHT
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "x_screen.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: screen_look X Y WIDTH HEIGHT\n");
        return 2;
    }
    const XConnection x = open_x();
    if (!x) {
        std::fprintf(stderr, "screen_look: cannot open the display\n");
        return 1;
    }
    const ScreenRect rect{.x = std::atoi(argv[1]), .y = std::atoi(argv[2]), .width = std::atoi(argv[3]),
                          .height = std::atoi(argv[4])};
    std::printf("%d %" PRIu64 "\n", lit_pixels(x.get(), rect), picture_hash(x.get(), rect));
    return 0;
}
