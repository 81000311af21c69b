#pragma once

#include <cstdint>
#include <vector>

// A texture-to-buffer copy lays each row out on a multiple of 256 bytes.
inline constexpr std::uint32_t copy_row_alignment = 256;

// The bytes of one row of an RGBA picture `width` pixels wide, as the copy
// lays it out: 256 for widths 1 to 64, 512 for 65 to 128, and so on.
constexpr std::uint64_t padded_row_bytes(std::uint32_t width)
{
    const std::uint64_t tight = std::uint64_t{width} * 4;
    return (tight + copy_row_alignment - 1) / copy_row_alignment * copy_row_alignment;
}

// How many rows one copy reads back when no copy may exceed largest_copy
// bytes: the whole picture when it fits, else as many whole rows as fit, and
// never fewer than one (a single row is always within the GPU's limits).
std::uint32_t rows_per_copy(std::uint32_t width, std::uint32_t height, std::uint64_t largest_copy);

// Bytes a picture takes while it is drawn and read back: its texture, the
// driver's own working memory around it, and the copy buffer when it is read
// back (0 for largest_copy means not read back).
std::uint64_t picture_memory(std::uint32_t width, std::uint32_t height, std::uint64_t largest_copy);

// The side of the largest square picture, at most largest_side, whose
// picture_memory fits in free_bytes; 0 when not even one pixel does.
std::uint32_t largest_square(std::uint64_t free_bytes, std::uint64_t largest_copy, std::uint32_t largest_side);

// Appends `count` rows of a copy with padded rows to `pixels` as tight rows,
// RGBA, unchanged.
void append_rows(const std::uint8_t* padded, std::uint32_t width, std::uint32_t count, std::vector<std::uint8_t>& pixels);

// The picture as tight rows, top first, RGBA, taken unchanged out of a copy
// with padded rows.
std::vector<std::uint8_t> gather_rows(const std::uint8_t* padded, std::uint32_t width, std::uint32_t height);
