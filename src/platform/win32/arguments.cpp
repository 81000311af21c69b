#include "platform/arguments.h"

#include "platform/win32/windows.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/win32/wide_text.h"

std::vector<std::string> program_arguments(int, char**)
{
    // The C runtime's argv went through the ANSI code page; the UTF-16
    // command line is the one the system was given.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return arguments;
}
