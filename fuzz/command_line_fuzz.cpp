// libFuzzer target for the command line: the argument list, and each of its
// arguments through every value grammar. An input is the arguments separated
// by NUL bytes.
//
// For every input, parsing gives Options or one message, and the message is
// one of the parser's fixed texts or "unknown option " and an argument the
// user gave, byte for byte: nothing else of the input is echoed, and nothing
// that is not in the input. The grammars are checked against plain reference
// readings: whole numbers digit by digit, numbers against strtod/strtof,
// window ids against the whole-number and hexadecimal rules and against
// their own reading once white space is added around them.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/command_line.h"
#include "main/value_grammar.h"

namespace {

constexpr std::string_view fixed_messages[] = {
    "/p needs a window",
    "-window-id needs a window",
    "--size is WIDTHxHEIGHT",
    "--size is WIDTHxHEIGHT, each at least 1",
    "--scale is a number",
    "--scale is a finite number above 0",
    "--seconds is a number",
    "--seconds is a finite number",
    "--from is a number",
    "--from is a finite number",
    "--seed is a whole number",
    "--scene is zen, season, night, calm, dusk, moon or drift",
    "--season is winter, spring, summer or autumn",
    "--frames is a whole number",
    "--snapshot needs a value",
    "-window-id needs a value",
    "--size needs a value",
    "--scale needs a value",
    "--seconds needs a value",
    "--seed needs a value",
    "--scene needs a value",
    "--season needs a value",
    "--frames needs a value",
    "--from needs a value",
};

[[noreturn]] void fault(const char* what, std::string_view text)
{
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

bool message_is_allowed(const std::string& message, const std::vector<std::string>& args)
{
    for (const std::string_view fixed : fixed_messages) {
        if (message == fixed) return true;
    }
    for (const std::string& arg : args) {
        if (message == "unknown option " + arg) return true;
    }
    return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The whole-number rule read digit by digit: an optional "+", one or more
// digits, and the value at most `max`.
std::optional<std::uint64_t> reference_whole_number(std::string_view text, std::uint64_t max, int base)
{
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned __int128 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (is_digit(c)) digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
        if (value > max) return std::nullopt;
    }
    return static_cast<std::uint64_t>(value);
}

bool has_space_or_non_ascii(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte == ' ' || (byte >= 0x09 && byte <= 0x0d) || (byte >= 0x1c && byte <= 0x1f)) {
            return true;
        }
    }
    return false;
}

void check_grammars(const std::string& text)
{
    constexpr std::uint64_t most = UINT64_MAX;
    if (parse_whole_number(text, most) != reference_whole_number(text, most, 10)) {
        fault("whole number differs from its reference", text);
    }
    if (parse_whole_number(text, UINT32_MAX) != reference_whole_number(text, UINT32_MAX, 10)) {
        fault("32-bit whole number differs from its reference", text);
    }

    const std::optional<std::uint64_t> handle = parse_window_id(text);
    if (!has_space_or_non_ascii(text)) {
        const bool hex = text.starts_with("0x") || text.starts_with("0X");
        const std::optional<std::uint64_t> want =
            hex ? reference_whole_number(std::string_view(text).substr(2), most, 16)
                : reference_whole_number(text, most, 10);
        if (handle != want) fault("window id differs from its reference", text);
    }
    if (parse_window_id(" \t" + text + "\n ") != handle) fault("window id changes with white space around it", text);

    // Whatever the grammar accepts, the C library reads to the same value.
    if (const std::optional<double> number = parse_double(text)) {
        char* end = nullptr;
        errno = 0;
        const double want = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) fault("number that strtod does not read whole", text);
        if (!(std::isnan(want) ? std::isnan(*number) : std::memcmp(&want, &*number, sizeof want) == 0)) {
            fault("number differs from strtod", text);
        }
        const std::optional<float> single = parse_float(text);
        if (!single) fault("number read as 64 bits but not as 32", text);
        const float want_single = std::strtof(text.c_str(), nullptr);
        if (!(std::isnan(want_single) ? std::isnan(*single)
                                      : std::memcmp(&want_single, &*single, sizeof want_single) == 0)) {
            fault("32-bit number differs from strtof", text);
        }
    } else if (parse_float(text)) {
        fault("number read as 32 bits but not as 64", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[at]));
        }
    }
    if (size == 0) args.clear();

    const Result<Options> parsed = parse_args(args, 7);
    if (!parsed.ok()) {
        const std::string& message = parsed.error().message;
        if (!message_is_allowed(message, args)) fault("message the user did not give", message);
    }
    for (const std::string& arg : args) {
        check_grammars(arg);
    }
    return 0;
}
