#pragma once

#include <string_view>

// Where the windowed modes' frame-rate report goes: standard error on Linux;
// nowhere on Windows, where a screen saver has no console to show it.
void write_report_line(std::string_view line);
