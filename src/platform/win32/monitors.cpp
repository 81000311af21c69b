#include "platform/system_lengths.h"
#include "platform/win32/sdl.h"
#include "platform/win32/wide_text.h"

// The monitors as the desktop has them, through Win32: SDL numbers displays
// its own way, which need not be EnumDisplayMonitors' order.

namespace {

// The monitor's current refresh rate; 0 when it is the hardware's default,
// which Windows does not name (0 or 1).
double monitor_refresh(const MONITORINFOEXW& monitor)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(DEVMODEW);
    if (!EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode) || mode.dmDisplayFrequency <= 1) {
        return 0.0;
    }
    return static_cast<double>(mode.dmDisplayFrequency);
}

DisplayInfo display_info(HMONITOR handle, const RECT& rect)
{
    DisplayInfo display = display_area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    MONITORINFOEXW monitor{};
    monitor.cbSize = sizeof(MONITORINFOEXW);
    if (GetMonitorInfoW(handle, &monitor)) {
        display.name = utf8_from_wide(monitor.szDevice);
        display.refresh_hz = monitor_refresh(monitor);
    }
    return display;
}

BOOL CALLBACK add_monitor(HMONITOR handle, HDC, LPRECT rect, LPARAM list)
{
    reinterpret_cast<std::vector<DisplayInfo>*>(list)->push_back(display_info(handle, *rect));
    return TRUE;
}

}  // namespace

std::vector<DisplayInfo> list_displays(EventLoop&)
{
    std::vector<DisplayInfo> displays;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&displays));
    return displays;
}
