#include "platform/x11/x_errors.h"

int ignore_x_error(::Display*, XErrorEvent*)
{
    return 0;
}

QuietXErrors::QuietXErrors() : previous(XSetErrorHandler(ignore_x_error)) {}

QuietXErrors::~QuietXErrors()
{
    XSetErrorHandler(previous);
}
