/*
 * Takes standard error for a console when its console mode can be read, and writes flushed text
 * there.
 */
#include "platform/terminal.h"

#include <cstdio>

#include "platform/win32/windows.h"

bool standard_error_is_terminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void write_standard_error(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
