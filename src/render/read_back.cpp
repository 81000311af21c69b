#include "render/read_back.h"

#include <algorithm>

void append_rows(const std::uint8_t* padded, std::uint32_t width, std::uint32_t count, std::vector<std::uint8_t>& pixels)
{
    const std::size_t tight = std::size_t{width} * 4;
    const std::size_t stride = padded_row_bytes(width);
    for (std::size_t row = 0; row < count; ++row) {
        pixels.insert(pixels.end(), padded + row * stride, padded + row * stride + tight);
    }
}

std::vector<std::uint8_t> gather_rows(const std::uint8_t* padded, std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t{width} * 4 * height);
    append_rows(padded, width, height, pixels);
    return pixels;
}

std::uint32_t rows_per_copy(std::uint32_t width, std::uint32_t height, std::uint64_t largest_copy)
{
    const std::uint64_t fitting = largest_copy / padded_row_bytes(width);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(fitting, 1, std::max<std::uint32_t>(height, 1)));
}

std::uint64_t picture_memory(std::uint32_t width, std::uint32_t height, std::uint64_t largest_copy)
{
    // Software drivers take a quarter of the texture again beyond it, found
    // by drawing under an address-space limit: a picture that fitted without
    // this crashed inside the driver instead of reporting it.
    const std::uint64_t texture = std::uint64_t{width} * height * 4;
    const std::uint64_t drawing = texture + texture / 4;
    if (largest_copy == 0) {
        return drawing;
    }
    return drawing + padded_row_bytes(width) * rows_per_copy(width, height, largest_copy);
}

std::uint32_t largest_square(std::uint64_t free_bytes, std::uint64_t largest_copy, std::uint32_t largest_side)
{
    // Memory grows with the side, so the answer is the last side that fits.
    std::uint32_t low = 0;
    std::uint32_t high = largest_side;
    while (low < high) {
        const std::uint32_t side = low + (high - low + 1) / 2;
        if (picture_memory(side, side, largest_copy) <= free_bytes) {
            low = side;
        } else {
            high = side - 1;
        }
    }
    return low;
}
