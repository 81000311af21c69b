// The X connection a window's drawing surface is made on: a live connection
// to the same display that names the window, and not SDL's, whose input the
// event loop reads every turn (a frame written to the surface's connection
// would hold that reading up).
#include <gtest/gtest.h>

#include <utility>
#include <variant>

#include "platform/event_loop.h"
#include "platform/x11/sdl.h"
#include "platform/window.h"

TEST(SurfaceSource, IsAConnectionOfTheWindowsOwnToTheSameDisplay)
{
    Result<EventLoopHandle> loop = make_event_loop(LoopUse::Windows);
    ASSERT_TRUE(loop.ok()) << loop.error().message;
    const WindowRequest request{.title = "surface source test",
                                .placement = OrdinaryWindow{.width = 160, .height = 120}};
    Result<WindowHandle> first = create_window(**loop, request);
    ASSERT_TRUE(first.ok()) << first.error().message;
    Result<WindowHandle> second = create_window(**loop, request);
    ASSERT_TRUE(second.ok()) << second.error().message;

    const auto first_source = std::get<XlibSurface>(surface_source(**first).native);
    const auto second_source = std::get<XlibSurface>(surface_source(**second).native);
    for (const auto& [window, source] :
         {std::pair{first->get(), first_source}, std::pair{second->get(), second_source}}) {
        auto* surface_display = static_cast<::Display*>(source.display);
        ASSERT_NE(surface_display, nullptr);
        EXPECT_EQ(source.window, window->x_window);
        EXPECT_NE(ConnectionNumber(surface_display), ConnectionNumber(window->x_display));
        EXPECT_STREQ(DisplayString(surface_display), DisplayString(window->x_display));
        // The window is there on that connection.
        XWindowAttributes attributes{};
        EXPECT_NE(XGetWindowAttributes(surface_display, static_cast<::Window>(source.window), &attributes), 0);
    }
    // Each window presents on a connection of its own.
    EXPECT_NE(first_source.display, second_source.display);
}
