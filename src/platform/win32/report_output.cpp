/*
 * Discards the line: a report writes nothing on Windows.
 */
#include "platform/report_output.h"

void write_report_line(std::string_view) {}
