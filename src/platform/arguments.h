#pragma once

#include <string>
#include <vector>

// The program's arguments without its own name, as UTF-8 text. argc and argv
// are what main was given; where the system keeps a truer form of the command
// line (Windows: UTF-16), that is read instead.
std::vector<std::string> program_arguments(int argc, char** argv);
