#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "result.h"

// PNG files of RGBA pictures, 8 bits a channel: the chunks IHDR, IDAT and
// IEND and nothing else, every row filtered with Sub, compressed at the
// fastest setting, written out through an 8,192-byte buffer. (A picture one
// pixel wide gets filter type None: Sub of a single pixel is the pixel, and
// libpng writes it so.)
//
// The file appears at its path whole or not at all (see platform/whole_file.h):
// until it is finished, whatever was at the path stays, and a failure leaves
// nothing behind. Failures come back in the encoder's or the operating
// system's words, the latter as "<message> (os error <number>)".

// A PNG file being written row by row, so that a picture never has to be
// held in memory whole. Dropping it unfinished removes what was written.
struct PngWriterState;
struct PngWriterCloser {
    void operator()(PngWriterState* state) const;
};
using PngWriter = std::unique_ptr<PngWriterState, PngWriterCloser>;

// Opens the file for a width x height picture and writes its header.
Result<PngWriter> start_png_file(const std::string& path, std::uint32_t width, std::uint32_t height);

// Appends `count` rows, top first, each width x 4 bytes, `stride` bytes apart.
Status write_png_rows(PngWriter& writer, const std::uint8_t* rows, std::size_t stride, std::uint32_t count);

// Writes the end once every row is in, and puts the file in place. The
// writer is closed afterwards either way.
Status finish_png_file(PngWriter& writer);

// The whole picture at once: tight rows, top first.
Status write_png_file(const std::string& path, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> pixels);
