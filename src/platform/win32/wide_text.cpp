/*
 * Converts text between UTF-16 and UTF-8, one code point at a time, putting U+FFFD where the input
 * cannot be decoded. Towards UTF-8, surrogate pairs are joined before append_utf8 encodes them;
 * towards UTF-16, decode_utf8 also returns the bytes it used, and the loop advances by that count.
 * The append helpers check nothing, so their callers must pass valid code points only.
 */
#include "platform/win32/wide_text.h"

#include <cstdint>

namespace {

constexpr char32_t replacement = 0xFFFD;

void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void append_utf16(std::wstring& out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
    } else {
        // What remains fits in 20 bits, ten for each half: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 | (code >> 10));
        out += static_cast<wchar_t>(0xDC00 | (code & 0x3FF));
    }
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point that starts at text[at] and how many bytes it takes; a
// malformed, overlong or surrogate sequence is one byte of U+FFFD.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return {replacement, 1};
    }
    // Must come before the loop below, which would otherwise read past the end of a cut-off
    // sequence.
    if (at + length > text.size()) return {replacement, 1};
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is given up, so the bytes after it are decoded afresh: E2 41 42 gives
        // U+FFFD, A, B.
        if ((byte(at + i) & 0xC0) != 0x80) return {replacement, 1};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // The bytes C0 80 would give 0, below the 0x80 that two bytes must reach, so both end up as
    // U+FFFD.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {replacement, 1};
    return {code, length};
}

}  // namespace

std::string utf8_from_wide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = static_cast<std::uint16_t>(text[i]);
        if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            // Moves past the low half too, or the next round would take it for a lone surrogate.
            const char32_t low = static_cast<std::uint16_t>(text[++i]);
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

std::wstring wide_from_utf8(std::string_view text)
{
    std::wstring out;
    // Enough for the whole result, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = decode_utf8(text, at);
        append_utf16(out, code);
        at += length;
    }
    return out;
}
