#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the program speaks UTF-8.

// UTF-16 as UTF-8. A surrogate without its partner (Windows allows them in
// file names and command lines) becomes U+FFFD, the replacement character.
std::string utf8_from_wide(std::wstring_view text);

// UTF-8 as UTF-16. Bytes that are not UTF-8 each become U+FFFD.
std::wstring wide_from_utf8(std::string_view text);
