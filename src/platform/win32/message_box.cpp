/*
 * Shows a Win32 message box, for information or for an error, and waits until the user closes it.
 * Both public functions go through one helper, which converts the UTF-8 texts to UTF-16 and turns
 * a failed call into an error naming the box.
 */
#include "platform/message_box.h"

#include "platform/whole_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"

namespace {

Result<BoxOutcome> show_box(HWND owner, std::string_view title, std::string_view text, UINT style,
                            std::string_view which)
{
    const std::wstring wide_title = wide_from_utf8(title);
    const std::wstring wide_text = wide_from_utf8(text);
    // Zero is the call's failure value; whichever way the user dismisses the box counts as closed.
    if (MessageBoxW(owner, wide_text.c_str(), wide_title.c_str(), style) == 0) {
        return failure("cannot show the " + std::string(which) + " box: " + os_error_text(static_cast<int>(GetLastError())));
    }
    return BoxOutcome::Closed;
}

}  // namespace

Result<BoxOutcome> show_information_box(std::uint64_t owner, std::string_view title, std::string_view text)
{
    // A handle that names no window would make the box fail; it goes without
    // an owner instead.
    HWND owner_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner));
    if (owner_window != nullptr && !IsWindow(owner_window)) owner_window = nullptr;
    return show_box(owner_window, title, text, MB_ICONINFORMATION, "settings");
}

Result<BoxOutcome> show_error_box(std::string_view title, std::string_view text)
{
    return show_box(nullptr, title, text, MB_ICONERROR, "error");
}
