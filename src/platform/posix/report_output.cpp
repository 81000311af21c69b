#include "platform/report_output.h"

#include <cstdio>

void write_report_line(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
}
