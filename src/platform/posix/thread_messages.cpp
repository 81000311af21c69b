#include "platform/thread_messages.h"

// Windows on X and Wayland belong to connections, not to threads.
std::optional<std::chrono::milliseconds> thread_message_interval()
{
    return std::nullopt;
}

void answer_thread_messages() {}
