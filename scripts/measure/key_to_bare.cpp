// Times how soon the saver leaves a wlroots compositor after a key (not a
// test: figures for a report). A virtual keyboard that stays plugged in
// sends one key at a known moment of the monotonic clock; screencopy then
// copies every output, each again as soon as its last copy is in, until
// every output shows the compositor's clear colour alone; then the saver's
// process is watched until it is gone. Prints both times after the key.
//
// Usage:
//   key_to_bare colour             prints the colour (RRGGBB) every output
//                                  shows alone; fails when one shows more
//   key_to_bare covered RRGGBB     succeeds when every output shows a
//                                  picture, not that colour
//   key_to_bare keyboard RRGGBB    plugs the keyboard in and says "ready";
//                                  then for each line "PID SECONDS" read,
//                                  one key on the saver with that process
//                                  id, and a line "bare MS gone MS ...",
//                                  with "never" for what did not come within
//                                  SECONDS of the key, or "failed: why"
//
// A frame's time is the one the compositor gives with the copy: the moment
// its output showed that picture, on the monotonic clock (wlroots stamps
// each output commit with it), not the later moment the copy reached here.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1.h"
#include "wlr-screencopy-unstable-v1.h"

namespace {

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "key_to_bare: %s\n", what);
    std::exit(2);
}

double monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A picture's colour without its alpha or padding byte, which the 32-bit
// formats a compositor offers for copies all keep in the top byte.
constexpr std::uint32_t colour_mask = 0x00ffffff;

struct Picture {
    bool one_colour = false;
    std::uint32_t first = 0;
    std::size_t matching = 0;  // pixels of the colour asked about
    std::size_t pixels = 0;
};

struct Output;

struct Client {
    wl_display* display = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    std::uint32_t screencopy_version = 0;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
};

// One output, the shared-memory buffer its copies land in, and the copy in
// flight.
struct Output {
    Client* client = nullptr;
    wl_output* output = nullptr;
    std::uint32_t index = 0;
    // The buffer, made again when the compositor asks for another size.
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    std::uint32_t format = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;
    // The copy in flight, and what the last one came to.
    zwlr_screencopy_frame_v1* frame = nullptr;
    bool copied = false;
    bool failed = false;
    double shown_ms = 0.0;     // when the output showed the copied picture
    double received_ms = 0.0;  // when the copy reached this program
};

void make_buffer(Output& out, std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t stride)
{
    if (out.buffer != nullptr && out.format == format && out.width == width && out.height == height &&
        out.stride == stride)
        return;
    if (out.buffer != nullptr) {
        wl_buffer_destroy(out.buffer);
        munmap(out.pixels, out.bytes);
    }
    if (stride < width * 4) die("the compositor offers copies in a format of fewer than 32 bits a pixel");
    out.format = format;
    out.width = width;
    out.height = height;
    out.stride = stride;
    out.bytes = static_cast<std::size_t>(stride) * height;
    const int fd = memfd_create("key_to_bare", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(out.bytes)) != 0) die("no shared memory for a copy");
    out.pixels = mmap(nullptr, out.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (out.pixels == MAP_FAILED) die("no shared memory for a copy");
    wl_shm_pool* pool = wl_shm_create_pool(out.client->shm, fd, static_cast<std::int32_t>(out.bytes));
    out.buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                           static_cast<std::int32_t>(stride), format);
    wl_shm_pool_destroy(pool);
    close(fd);
}

void frame_buffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
                  std::uint32_t height, std::uint32_t stride)
{
    auto& out = *static_cast<Output*>(data);
    make_buffer(out, format, width, height, stride);
    // Before version 3 the shared-memory offer is the only one, and the copy
    // is asked for at once; from 3 on, after buffer_done.
    if (out.client->screencopy_version < 3) zwlr_screencopy_frame_v1_copy(frame, out.buffer);
}

void frame_flags(void*, zwlr_screencopy_frame_v1*, std::uint32_t) {}

void frame_ready(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t sec_hi, std::uint32_t sec_lo,
                 std::uint32_t nsec)
{
    auto& out = *static_cast<Output*>(data);
    out.received_ms = monotonic_ms();
    const auto seconds = (static_cast<std::uint64_t>(sec_hi) << 32) | sec_lo;
    out.shown_ms = static_cast<double>(seconds) * 1e3 + static_cast<double>(nsec) / 1e6;
    // A stamp from another clock than ours would make nonsense of the
    // figures: then the copy's arrival stands in for it.
    if (out.shown_ms > out.received_ms || out.shown_ms < out.received_ms - 1000.0) out.shown_ms = out.received_ms;
    out.copied = true;
    zwlr_screencopy_frame_v1_destroy(frame);
    out.frame = nullptr;
}

void frame_failed(void* data, zwlr_screencopy_frame_v1* frame)
{
    auto& out = *static_cast<Output*>(data);
    out.failed = true;
    zwlr_screencopy_frame_v1_destroy(frame);
    out.frame = nullptr;
}

void frame_damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void frame_dmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}

void frame_buffer_done(void* data, zwlr_screencopy_frame_v1* frame)
{
    auto& out = *static_cast<Output*>(data);
    if (out.buffer == nullptr) die("the compositor offers no shared-memory copy");
    zwlr_screencopy_frame_v1_copy(frame, out.buffer);
}

constexpr zwlr_screencopy_frame_v1_listener frame_listener{.buffer = frame_buffer,
                                                           .flags = frame_flags,
                                                           .ready = frame_ready,
                                                           .failed = frame_failed,
                                                           .damage = frame_damage,
                                                           .linux_dmabuf = frame_dmabuf,
                                                           .buffer_done = frame_buffer_done};

void start_copy(Output& out)
{
    out.copied = false;
    out.failed = false;
    out.frame = zwlr_screencopy_manager_v1_capture_output(out.client->screencopy, 0, out.output);
    zwlr_screencopy_frame_v1_add_listener(out.frame, &frame_listener, &out);
}

const std::uint32_t* row(const Output& out, std::uint32_t y)
{
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(out.pixels) +
                                                  static_cast<std::size_t>(y) * out.stride);
}

// The whole picture counted: for the looks before the key.
Picture look(const Output& out, std::uint32_t colour)
{
    Picture picture;
    picture.first = row(out, 0)[0] & colour_mask;
    picture.one_colour = true;
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const std::uint32_t* line = row(out, y);
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const std::uint32_t pixel = line[x] & colour_mask;
            if (pixel != picture.first) picture.one_colour = false;
            if (pixel == colour) ++picture.matching;
        }
    }
    picture.pixels = static_cast<std::size_t>(out.width) * out.height;
    return picture;
}

// Whether the picture is the colour alone; stops at the first other pixel,
// which in a picture of the show is at once, so that copying every frame of
// every output costs little of the machine the saver shares.
bool bare(const Output& out, std::uint32_t colour)
{
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const std::uint32_t* line = row(out, y);
        for (std::uint32_t x = 0; x < out.width; ++x)
            if ((line[x] & colour_mask) != colour) return false;
    }
    return true;
}

void global_added(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& client = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && client.seat == nullptr) {
        client.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto out = std::make_unique<Output>();
        out->client = &client;
        out->index = static_cast<std::uint32_t>(client.outputs.size());
        out->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        client.outputs.push_back(std::move(out));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        client.screencopy_version = std::min<std::uint32_t>(version, 3);
        client.screencopy = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, client.screencopy_version));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        client.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void global_removed(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener registry_listener{.global = global_added, .global_remove = global_removed};

void connect(Client& client)
{
    client.display = wl_display_connect(nullptr);
    if (client.display == nullptr) die("no Wayland compositor");
    wl_registry* registry = wl_display_get_registry(client.display);
    wl_registry_add_listener(registry, &registry_listener, &client);
    if (wl_display_roundtrip(client.display) < 0) die("the compositor broke the connection");
    if (client.shm == nullptr || client.screencopy == nullptr) die("the compositor has no screencopy");
    if (client.outputs.empty()) die("the compositor has no output");
}

// One copy of every output, all in flight together.
void copy_all(Client& client)
{
    for (auto& out : client.outputs) start_copy(*out);
    for (;;) {
        bool waiting = false;
        for (auto& out : client.outputs) {
            if (out->failed) die("the compositor could not copy an output");
            if (!out->copied) waiting = true;
        }
        if (!waiting) return;
        if (wl_display_dispatch(client.display) < 0) die("the compositor broke the connection");
    }
}

std::uint32_t parse_colour(const char* text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || value > colour_mask) die("a colour is six hexadecimal digits, RRGGBB");
    return static_cast<std::uint32_t>(value);
}

int print_colour(Client& client)
{
    copy_all(client);
    const Picture first = look(*client.outputs.front(), 0);
    for (auto& out : client.outputs) {
        const Picture picture = look(*out, first.first);
        if (!picture.one_colour || picture.first != first.first) return 1;
    }
    std::printf("%06x\n", first.first);
    return 0;
}

// Covered by the show: more than one colour, and next to none of the
// desktop's (a picture may hold a few pixels of that grey by chance).
bool all_covered(Client& client, std::uint32_t colour)
{
    copy_all(client);
    return std::all_of(client.outputs.begin(), client.outputs.end(), [&](const auto& out) {
        const Picture picture = look(*out, colour);
        return !picture.one_colour && picture.matching * 100 < picture.pixels;
    });
}

// The keyboard, with the keymap the compositor needs before a key: the
// default one libxkbcommon makes.
zwp_virtual_keyboard_v1* plug_keyboard(Client& client)
{
    if (client.keyboards == nullptr || client.seat == nullptr) die("the compositor has no virtual keyboard");
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(client.keyboards, client.seat);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) die("libxkbcommon has no context");
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) die("libxkbcommon made no keymap");
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("key_to_bare-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) die("no shared memory for the keymap");
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    close(fd);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    if (wl_display_roundtrip(client.display) < 0) die("the compositor broke the connection");
    return keyboard;
}

bool has_ended(int pidfd)
{
    pollfd entry{.fd = pidfd, .events = POLLIN, .revents = 0};
    return poll(&entry, 1, 0) > 0;
}

std::string figure(double ms)
{
    if (ms < 0.0) return "never";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

// One key on the saver whose process is `pid`, and what came of it, as one
// line.
std::string press(Client& client, zwp_virtual_keyboard_v1* keyboard, std::uint32_t colour, pid_t pid,
                  double seconds)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return "failed: no such process";
    if (!all_covered(client, colour)) {
        close(pidfd);
        return "failed: an output is not covered before the key";
    }
    if (has_ended(pidfd)) {
        close(pidfd);
        return "failed: the saver ended before the key";
    }

    // The key, then at once a copy of every output: each copy shows the
    // output at its next frame, and is asked for again as soon as it is in.
    const double key_ms = monotonic_ms();
    zwp_virtual_keyboard_v1_key(keyboard, static_cast<std::uint32_t>(key_ms), KEY_A, WL_KEYBOARD_KEY_STATE_PRESSED);
    for (auto& out : client.outputs) start_copy(*out);
    if (wl_display_flush(client.display) < 0) die("the compositor broke the connection");

    const double deadline = key_ms + seconds * 1e3;
    std::vector<double> bare_at(client.outputs.size(), -1.0);
    std::vector<double> bare_received(client.outputs.size(), -1.0);
    double bare_ms = -1.0;
    double gone_ms = -1.0;
    bool released = false;
    bool came_back = false;
    while ((bare_ms < 0.0 || gone_ms < 0.0) && monotonic_ms() < deadline) {
        while (wl_display_prepare_read(client.display) != 0) wl_display_dispatch_pending(client.display);
        wl_display_flush(client.display);
        pollfd entries[2] = {{.fd = wl_display_get_fd(client.display), .events = POLLIN, .revents = 0},
                             {.fd = pidfd, .events = POLLIN, .revents = 0}};
        const int wait_ms = std::max(1, static_cast<int>(deadline - monotonic_ms()));
        if (poll(entries, gone_ms < 0.0 ? 2 : 1, wait_ms) < 0 && errno != EINTR) die("poll failed");
        if ((entries[0].revents & POLLIN) != 0) {
            if (wl_display_read_events(client.display) < 0) die("the compositor broke the connection");
        } else {
            wl_display_cancel_read(client.display);
        }
        if (wl_display_dispatch_pending(client.display) < 0) die("the compositor broke the connection");
        if (gone_ms < 0.0 && (entries[1].revents & POLLIN) != 0) gone_ms = monotonic_ms() - key_ms;

        for (auto& out : client.outputs) {
            if (out->failed) die("the compositor could not copy an output");
            if (!out->copied || bare_ms >= 0.0) continue;
            auto& at = bare_at[out->index];
            if (bare(*out, colour)) {
                if (at < 0.0) {
                    at = out->shown_ms - key_ms;
                    bare_received[out->index] = out->received_ms - key_ms;
                }
            } else if (at >= 0.0) {
                // The saver showed again on an output it had left.
                came_back = true;
                at = -1.0;
            }
            start_copy(*out);
        }
        if (bare_ms < 0.0 && std::all_of(bare_at.begin(), bare_at.end(), [](double at) { return at >= 0.0; })) {
            bare_ms = *std::max_element(bare_at.begin(), bare_at.end());
            zwp_virtual_keyboard_v1_key(keyboard, static_cast<std::uint32_t>(monotonic_ms()), KEY_A,
                                        WL_KEYBOARD_KEY_STATE_RELEASED);
            released = true;
        }
    }
    if (!released)
        zwp_virtual_keyboard_v1_key(keyboard, static_cast<std::uint32_t>(monotonic_ms()), KEY_A,
                                    WL_KEYBOARD_KEY_STATE_RELEASED);
    // Copies still in flight are let finish, so that the next run starts clean.
    for (;;) {
        const bool in_flight = std::any_of(client.outputs.begin(), client.outputs.end(),
                                           [](const auto& out) { return out->frame != nullptr; });
        if (!in_flight) break;
        if (wl_display_dispatch(client.display) < 0) die("the compositor broke the connection");
    }
    if (wl_display_roundtrip(client.display) < 0) die("the compositor broke the connection");
    close(pidfd);

    std::string line = "bare " + figure(bare_ms) + " gone " + figure(gone_ms) + " (outputs bare at";
    for (const double at : bare_at) line += " " + figure(at);
    line += " ms, their copies in at";
    for (const double at : bare_received) line += " " + figure(at);
    line += " ms)";
    if (came_back) line += ", the saver showed again on an output it had left";
    return line;
}

// The keyboard plugged in for good, then a key for each line "PID SECONDS"
// read, and a line of what came of it written, until the input ends. The
// keyboard is plugged in before any saver starts, as a user's is: a seat
// that gains its first keyboard under a running saver hands the saver one
// only after the saver has asked, and a key before that is lost.
int serve(Client& client, std::uint32_t colour)
{
    zwp_virtual_keyboard_v1* keyboard = plug_keyboard(client);
    std::puts("ready");
    std::fflush(stdout);
    long pid = 0;
    double seconds = 0.0;
    while (std::scanf("%ld %lf", &pid, &seconds) == 2) {
        if (pid > 0 && seconds > 0.0)
            std::puts(press(client, keyboard, colour, static_cast<pid_t>(pid), seconds).c_str());
        else
            std::puts("failed: a run takes a process id and seconds");
        std::fflush(stdout);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(client.display);
    return 0;
}

// libwayland's own complaints, one line each, under this program's name.
void log_line(const char* format, va_list arguments)
{
    std::fputs("key_to_bare: libwayland: ", stderr);
    std::vfprintf(stderr, format, arguments);
}

}  // namespace

int main(int argc, char** argv)
{
    wl_log_set_handler_client(log_line);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "colour" && argc == 2) {
        Client client;
        connect(client);
        return print_colour(client);
    }
    if (mode == "covered" && argc == 3) {
        const std::uint32_t colour = parse_colour(argv[2]);
        Client client;
        connect(client);
        return all_covered(client, colour) ? 0 : 1;
    }
    if (mode == "keyboard" && argc == 3) {
        const std::uint32_t colour = parse_colour(argv[2]);
        Client client;
        connect(client);
        return serve(client, colour);
    }
    std::fprintf(stderr, "usage: key_to_bare colour | covered RRGGBB | keyboard RRGGBB\n");
    return 2;
}
