#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void write_plain_line_ends()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
