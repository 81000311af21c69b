#include "platform/thread_messages.h"

#include "platform/win32/windows.h"

// Often enough that a message sent to every window waits no longer than a
// frame; rarely enough to cost nothing.
std::optional<std::chrono::milliseconds> thread_message_interval()
{
    return std::chrono::milliseconds(10);
}

void answer_thread_messages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
