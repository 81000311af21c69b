// A small Windows program for the end-to-end tests of the saver under Wine.
//
//   wine_helper parent   makes a 320x240 window for a preview to live in,
//                        writes its handle in decimal on standard output,
//                        and destroys it when a line (or the end) arrives on
//                        standard input; ends with status 0.
//   wine_helper box      waits up to 60 s for the settings box captioned
//                        "Wexel", writes the texts of its parts, one a line,
//                        and presses its OK button; status 0, or 1 when no
//                        box came.
//   wine_helper version  writes the version of the Wine it runs under
//                        ("8.0", "10.0"); status 1 when not under Wine.
//   wine_helper awake    asks Windows to keep the display on, then lets it
//                        go again, as a program that holds the screen awake
//                        does; status 0.
//   wine_helper display_change N
//                        waits up to 60 s until the system lists N monitors,
//                        then sends every top-level window titled "Wexel" the
//                        message of a change of the monitors and waits until
//                        each has taken it; status 1 when the monitors did not
//                        come to N or there was no such window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr UINT close_parent = WM_APP + 1;

LRESULT CALLBACK parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == close_parent) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

int run_parent()
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = parent_procedure;
    window_class.hInstance = module;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = L"WexelTestParent";
    RegisterClassW(&window_class);
    RECT frame{0, 0, 320, 240};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND parent = CreateWindowW(L"WexelTestParent", L"Wexel test parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      40, 40, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                      module, nullptr);
    if (parent == nullptr) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(parent)));
    std::fflush(stdout);
    std::thread waiter([parent] {
        std::string line;
        std::getline(std::cin, line);
        PostMessageW(parent, close_parent, 0, 0);
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    waiter.detach();
    return 0;
}

BOOL CALLBACK print_part(HWND part, LPARAM)
{
    wchar_t text[1024] = {};
    GetWindowTextW(part, text, 1024);
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
    return TRUE;
}

int run_box()
{
    for (int tries = 0; tries < 600; ++tries) {
        const HWND box = FindWindowW(L"#32770", L"Wexel");
        if (box != nullptr) {
            EnumChildWindows(box, print_part, 0);
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}

int run_version()
{
    using Version = const char* (*)();
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
    // Through the generic function type, which any function pointer may be
    // cast to and from.
    const auto version = reinterpret_cast<Version>(reinterpret_cast<void (*)()>(found));
    if (version == nullptr) return 1;
    std::printf("%s\n", version());
    return 0;
}

int run_awake()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
    SetThreadExecutionState(ES_CONTINUOUS);
    return 0;
}

// Sends every top-level window titled Wexel the message Windows sends when a
// monitor comes, goes or changes its mode, and waits until each has taken it.
BOOL CALLBACK tell_display_change(HWND window, LPARAM told)
{
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    if (std::wcscmp(text, L"Wexel") != 0) return TRUE;
    const LPARAM size = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, WM_DISPLAYCHANGE, 32, size, SMTO_ABORTIFHUNG, 10000, &result) != 0) {
        ++*reinterpret_cast<int*>(told);
    }
    return TRUE;
}

BOOL CALLBACK count_monitor(HMONITOR, HDC, LPRECT, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int run_display_change(int monitors)
{
    // The system takes a moment to learn of a change made outside it.
    for (int tries = 0;; ++tries) {
        int count = 0;
        EnumDisplayMonitors(nullptr, nullptr, count_monitor, reinterpret_cast<LPARAM>(&count));
        if (count == monitors) break;
        if (tries == 600) return 1;
        Sleep(100);
    }
    int told = 0;
    EnumWindows(tell_display_change, reinterpret_cast<LPARAM>(&told));
    return told > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "parent") == 0) return run_parent();
    if (argc == 2 && std::strcmp(argv[1], "box") == 0) return run_box();
    if (argc == 2 && std::strcmp(argv[1], "version") == 0) return run_version();
    if (argc == 2 && std::strcmp(argv[1], "awake") == 0) return run_awake();
    if (argc == 3 && std::strcmp(argv[1], "display_change") == 0) return run_display_change(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: wine_helper parent|box|version|awake|display_change N\n");
    return 2;
}
