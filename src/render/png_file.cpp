#include "render/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/output_file.h"

namespace {

// Everything libpng's callbacks touch. It is trivially destructible on
// purpose: libpng leaves an error by longjmp, which must skip no destructor.
struct PngSink {
    OutputFile file;
    std::size_t used = 0;
    int os_error = 0;         // the system's error number of the write that failed, 0 if none did
    char message[256] = {};   // libpng's text for the error that stopped it
    unsigned char buffer[8192] = {};
};

bool drain(PngSink& sink)
{
    const int error = write_output_file(sink.file, sink.buffer, sink.used);
    if (error != 0) {
        sink.os_error = error;
        return false;
    }
    sink.used = 0;
    return true;
}

PngSink& sink_of(png_structp png) { return *static_cast<PngSink*>(png_get_io_ptr(png)); }

void stop_on_error(png_structp png, png_const_charp text)
{
    auto& sink = *static_cast<PngSink*>(png_get_error_ptr(png));
    if (sink.message[0] == '\0') {
        std::snprintf(sink.message, sizeof sink.message, "%s", text);
    }
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

void write_bytes(png_structp png, png_bytep data, std::size_t length)
{
    PngSink& sink = sink_of(png);
    while (length > 0) {
        const std::size_t room = sizeof sink.buffer - sink.used;
        const std::size_t take = length < room ? length : room;
        std::memcpy(sink.buffer + sink.used, data, take);
        sink.used += take;
        data += take;
        length -= take;
        if (sink.used == sizeof sink.buffer && !drain(sink)) {
            png_error(png, "write failed");
        }
    }
}

void flush_bytes(png_structp png)
{
    if (!drain(sink_of(png))) {
        png_error(png, "write failed");
    }
}

// Drives libpng from header to end. Only trivially destructible objects live
// in this frame and in the callbacks, so the longjmp of an error skips no
// destructor; it lands here and turns into `false`.
bool encode(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_write_info(png, info);
    const std::size_t row_bytes = std::size_t{width} * 4;
    for (std::uint32_t row = 0; row < height; ++row) {
        png_write_row(png, pixels + row * row_bytes);
    }
    png_write_end(png, nullptr);
    return true;
}

// The text for a write that stopped: the system's, when a write failed.
std::string failure_text(const PngSink& sink)
{
    if (sink.os_error != 0) {
        return os_error_text(sink.os_error);
    }
    return sink.message[0] != '\0' ? std::string(sink.message) : std::string("the PNG encoder failed");
}

}  // namespace

Status write_png_file(const std::string& path, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> pixels)
{
    if (pixels.size() != std::size_t{width} * height * 4) {
        return failure("the picture's pixels do not match its size");
    }
    PngSink sink;
    Result<OutputFile> opened = open_output_file(path);
    if (!opened) {
        return opened.error();
    }
    sink.file = *opened;
    // Only an ordinary file is removed after a failure; a device such as
    // /dev/full, or a pipe, is the user's and stays.
    const bool ordinary = sink.file.ordinary;

    bool written = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, stop_on_error, ignore_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        std::snprintf(sink.message, sizeof sink.message, "%s", "the PNG encoder could not start");
    } else {
        png_set_write_fn(png, &sink, write_bytes, flush_bytes);
        written = encode(png, info, width, height, pixels.data()) && drain(sink);
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);

    const int closed = close_output_file(sink.file);
    if (closed != 0 && written) {
        sink.os_error = closed;
        written = false;
    }
    if (!written) {
        if (ordinary) {
            remove_output_file(path);
        }
        return failure(failure_text(sink));
    }
    return success();
}
