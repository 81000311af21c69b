#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/output_file.h"
#include "result.h"

// Writes width x height RGBA pixels (tight rows, top first, 8 bits a channel)
// as a PNG file at path, replacing any file there: the chunks IHDR, IDAT and
// IEND and nothing else, every row filtered with Sub, compressed at the
// fastest setting, written out through an 8,192-byte buffer. (A picture one
// pixel wide gets filter type None: Sub of a single pixel is the pixel, and
// libpng writes it so.)
//
// Failures come back in the encoder's or the operating system's words, the
// latter as "<message> (os error <number>)". A failed write removes what it
// had written, so no half picture is left at path.
Status write_png_file(const std::string& path, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> pixels);
