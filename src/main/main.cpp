#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "main/clock_seed.h"
#include "main/command_line.h"
#include "main/dispatch.h"
#include "platform/arguments.h"
#include "platform/heap_reuse.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv)
{
    if (Status filled = fill_closed_standard_descriptors(); !filled) return fail(std::cerr, filled.error().message, 1);
    write_plain_line_ends();
    // Into a pipe or a file standard output would be fully buffered; line by
    // line, a line once written is out even if the process dies right after.
    // (Standard error is unbuffered from the start.)
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    // The clock is read before any argument is looked at: it is the seed
    // unless --seed says otherwise.
    const std::uint64_t seed = clock_seed(std::chrono::system_clock::now());
    const std::vector<std::string> args = program_arguments(argc, argv);
    const Result<Options> options = parse_args(args, seed);
    keep_freed_memory_for_reuse();
    if (!options.ok()) return fail(std::cerr, options.error().message, 2);
    const int status = dispatch(*options, std::cerr);
    // A run that failed has said so already; one that went well has not
    // succeeded if its output is lost on the way out.
    if (Status closed = close_standard_output(); !closed && status == 0) {
        return fail(std::cerr, closed.error().message, 1);
    }
    return status;
}
