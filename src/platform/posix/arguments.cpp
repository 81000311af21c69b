#include "platform/arguments.h"

std::vector<std::string> program_arguments(int argc, char** argv)
{
    // On Linux the bytes are the arguments; they are passed on unchanged.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
