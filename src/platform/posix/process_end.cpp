#include "platform/process_end.h"

#include <unistd.h>

#include <cstdio>

void end_process_now(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}
