#include <unistd.h>

#include "platform/wayland/wayland.h"

// Every input of every seat reaches the app as the window events the X
// saver gets; which of them ends the saver is the app's rule, as on X.

namespace {

void queue(WaylandLoop& loop, WindowId window, const WindowEvent& event)
{
    if (window != 0) loop.events.emplace_back(window, event);
}

WindowId id_of(WaylandLoop& loop, wl_surface* surface)
{
    // A surface of ours already destroyed comes as none.
    if (surface == nullptr) return 0;
    const WaylandWindow* window = window_of_surface(loop, surface);
    return window != nullptr ? window->id : 0;
}

// The pointer's place in a window, physical pixels: the compositor gives it
// in the surface's points.
CursorMoved at(WaylandLoop& loop, WindowId id, wl_fixed_t x, wl_fixed_t y)
{
    const auto found = loop.windows.find(id);
    const double scale = found != loop.windows.end() ? found->second->scale : 1.0;
    return CursorMoved{.x = wl_fixed_to_double(x) * scale, .y = wl_fixed_to_double(y) * scale};
}

// Any key ends the saver, whatever it means, so the keymap is not read.
void keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    close(fd);
}

// The keys already held when the keyboard arrives were pressed before the
// saver came: like the keys X makes up at a change of focus, they are not
// the user pressing a key now, so they are not passed on.
void keyboard_enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    seat.keyboard_on = id_of(*seat.loop, surface);
}

void keyboard_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
{
    static_cast<WaylandSeat*>(data)->keyboard_on = 0;
}

void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    queue(*seat.loop, seat.keyboard_on, KeyInput{});
}

void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void repeat_info(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

constexpr wl_keyboard_listener keyboard_listener{.keymap = keymap,
                                                 .enter = keyboard_enter,
                                                 .leave = keyboard_leave,
                                                 .key = key,
                                                 .modifiers = modifiers,
                                                 .repeat_info = repeat_info};

// Where the pointer first appears over the saver is its first position, as
// on X; a null cursor hides it there.
void pointer_enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                   wl_fixed_t y)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    seat.pointer_on = id_of(*seat.loop, surface);
    if (seat.pointer_on == 0) return;
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    queue(*seat.loop, seat.pointer_on, at(*seat.loop, seat.pointer_on, x, y));
}

void pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface*)
{
    static_cast<WaylandSeat*>(data)->pointer_on = 0;
}

void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    queue(*seat.loop, seat.pointer_on, at(*seat.loop, seat.pointer_on, x, y));
}

void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    queue(*seat.loop, seat.pointer_on, MouseButton{});
}

void axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    queue(*seat.loop, seat.pointer_on, MouseWheel{});
}

void pointer_frame(void*, wl_pointer*) {}
void axis_source(void*, wl_pointer*, std::uint32_t) {}
void axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

constexpr wl_pointer_listener pointer_listener{.enter = pointer_enter,
                                               .leave = pointer_leave,
                                               .motion = motion,
                                               .button = button,
                                               .axis = axis,
                                               .frame = pointer_frame,
                                               .axis_source = axis_source,
                                               .axis_stop = axis_stop,
                                               .axis_discrete = axis_discrete};

void touch_down(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface, std::int32_t, wl_fixed_t,
                wl_fixed_t)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    queue(*seat.loop, id_of(*seat.loop, surface), Touch{});
}

// A touch's later phases name no surface; any of the saver's windows will do.
void touch_later(WaylandSeat& seat)
{
    if (!seat.loop->windows.empty()) queue(*seat.loop, seat.loop->windows.begin()->first, Touch{});
}

void touch_up(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t)
{
    touch_later(*static_cast<WaylandSeat*>(data));
}

void touch_motion(void* data, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t, wl_fixed_t)
{
    touch_later(*static_cast<WaylandSeat*>(data));
}

void touch_frame(void*, wl_touch*) {}
void touch_cancel(void*, wl_touch*) {}
void touch_shape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}
void touch_orientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}

constexpr wl_touch_listener touch_listener{.down = touch_down,
                                           .up = touch_up,
                                           .motion = touch_motion,
                                           .frame = touch_frame,
                                           .cancel = touch_cancel,
                                           .shape = touch_shape,
                                           .orientation = touch_orientation};

// A seat's devices come and go (a keyboard plugged in, a virtual one made):
// each is taken when it comes and let go when it goes.
void capabilities(void* data, wl_seat* wl, std::uint32_t offered)
{
    auto& seat = *static_cast<WaylandSeat*>(data);
    const bool release = wl_seat_get_version(wl) >= 3;  // before it, devices could only be destroyed
    if ((offered & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && seat.keyboard == nullptr) {
        seat.keyboard = wl_seat_get_keyboard(wl);
        wl_keyboard_add_listener(seat.keyboard, &keyboard_listener, &seat);
    } else if ((offered & WL_SEAT_CAPABILITY_KEYBOARD) == 0 && seat.keyboard != nullptr) {
        release ? wl_keyboard_release(seat.keyboard) : wl_keyboard_destroy(seat.keyboard);
        seat.keyboard = nullptr;
        seat.keyboard_on = 0;
    }
    if ((offered & WL_SEAT_CAPABILITY_POINTER) != 0 && seat.pointer == nullptr) {
        seat.pointer = wl_seat_get_pointer(wl);
        wl_pointer_add_listener(seat.pointer, &pointer_listener, &seat);
    } else if ((offered & WL_SEAT_CAPABILITY_POINTER) == 0 && seat.pointer != nullptr) {
        release ? wl_pointer_release(seat.pointer) : wl_pointer_destroy(seat.pointer);
        seat.pointer = nullptr;
        seat.pointer_on = 0;
    }
    if ((offered & WL_SEAT_CAPABILITY_TOUCH) != 0 && seat.touch == nullptr) {
        seat.touch = wl_seat_get_touch(wl);
        wl_touch_add_listener(seat.touch, &touch_listener, &seat);
    } else if ((offered & WL_SEAT_CAPABILITY_TOUCH) == 0 && seat.touch != nullptr) {
        release ? wl_touch_release(seat.touch) : wl_touch_destroy(seat.touch);
        seat.touch = nullptr;
    }
}

void seat_name(void*, wl_seat*, const char*) {}

constexpr wl_seat_listener seat_listener{.capabilities = capabilities, .name = seat_name};

}  // namespace

void listen_to_seat(WaylandSeat& seat)
{
    wl_seat_add_listener(seat.seat, &seat_listener, &seat);
}

void release_seat(WaylandSeat& seat)
{
    // As if the seat had lost every device.
    capabilities(&seat, seat.seat, 0);
    if (wl_seat_get_version(seat.seat) >= 5) {
        wl_seat_release(seat.seat);
    } else {
        wl_seat_destroy(seat.seat);
    }
}
