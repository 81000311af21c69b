/*
 * Streams RGBA rows through libpng into a WholeFile. A caller starts a writer, appends strips from
 * the top until the height is reached, then finishes it; write_png_file does all three for a
 * picture already in memory. Encoded bytes go from libpng to write_bytes, gather in the sink's
 * buffer and reach the file through drain. A failed write or an encoder error is noted in the
 * sink, jumps back to the setjmp of the current step, and failure_of turns it into the returned
 * error.
 */
#include "render/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/whole_file.h"

namespace {

// What libpng's callbacks write through: the 8,192-byte buffer in front of
// the file and the first failure's text. Errors leave libpng by longjmp, so
// the callbacks' own frames hold nothing that needs destroying.
struct PngSink {
    WholeFile* file = nullptr;
    std::size_t used = 0;
    bool write_failed = false;
    std::string* os_failure = nullptr;  // the system's text of the write that failed
    char message[256] = {};              // libpng's text for the error that stopped it
    unsigned char buffer[8192] = {};
};

// The buffer counts as empty even after a failed write, so the same bytes are not offered twice.
bool drain(PngSink& sink)
{
    const Status written = write_whole_file(*sink.file, std::span<const std::uint8_t>(sink.buffer, sink.used));
    sink.used = 0;
    if (!written.ok()) {
        sink.write_failed = true;
        *sink.os_failure = written.error().message;
        return false;
    }
    return true;
}

PngSink& sink_of(png_structp png) { return *static_cast<PngSink*>(png_get_io_ptr(png)); }

// libpng requires that its error handler never return, hence the jump. The first message is kept
// and cut to 255 characters.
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
        // Takes what fits, so a long run is split: with 8,000 bytes used and 500 arriving, 192
        // fill the buffer, it drains, and the other 308 start it afresh.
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

}  // namespace

// The sink points at its siblings file and os_failure, so a state must stay at its address once
// start_png_file has linked them. Moving a PngWriter moves only the pointer to it.
struct PngWriterState {
    WholeFile file;
    std::string os_failure;
    PngSink sink;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rows_written = 0;
};

void PngWriterCloser::operator()(PngWriterState* state) const
{
    // libpng's structures go before the state, since they hold pointers to its sink. Either may be
    // null when the start failed.
    png_destroy_write_struct(state->png != nullptr ? &state->png : nullptr,
                             state->info != nullptr ? &state->info : nullptr);
    delete state;  // an unfinished file goes with it
}

namespace {

// The text for a write that stopped: the system's, when a write failed.
Error failure_of(const PngWriterState& state)
{
    // A failed write also leaves "write failed" in the message when it went through png_error, so
    // the system's text is looked at first.
    if (state.sink.write_failed) {
        return failure(state.os_failure);
    }
    return failure(state.sink.message[0] != '\0' ? std::string(state.sink.message)
                                                 : std::string("the PNG encoder failed"));
}

// Each step runs libpng under its own setjmp: an error longjmps back here
// and turns into `false`. Only trivially destructible objects live in these
// frames and in the callbacks, so the jump skips no destructor.
bool write_header(PngWriterState& state)
{
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_set_write_fn(state.png, &state.sink, write_bytes, flush_bytes);
    png_set_IHDR(state.png, state.info, state.width, state.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(state.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(state.png, Z_BEST_SPEED);
    png_write_info(state.png, state.info);
    return true;
}

bool write_rows(PngWriterState& state, const std::uint8_t* rows, std::size_t stride, std::uint32_t count)
{
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    for (std::uint32_t row = 0; row < count; ++row) {
        // The stride may exceed the row's own bytes: at width 100 libpng reads 400 bytes, and with
        // a stride of 512 row 2 starts at byte 1,024.
        png_write_row(state.png, rows + row * stride);
    }
    return true;
}

bool write_end(PngWriterState& state)
{
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_write_end(state.png, nullptr);
    return true;
}

}  // namespace

Result<PngWriter> start_png_file(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    Result<WholeFile> file = open_whole_file(path);
    if (!file.ok()) {
        return file.error();
    }
    PngWriter writer(new PngWriterState{.file = std::move(file.value()), .width = width, .height = height});
    PngWriterState& state = *writer;
    state.sink.file = &state.file;
    state.sink.os_failure = &state.os_failure;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.sink, stop_on_error, ignore_warning);
    state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
    if (state.png == nullptr || state.info == nullptr) {
        return failure("the PNG encoder could not start");
    }
    if (!write_header(state)) {
        return failure_of(state);
    }
    return writer;
}

Status write_png_rows(PngWriter& writer, const std::uint8_t* rows, std::size_t stride, std::uint32_t count)
{
    PngWriterState& state = *writer;
    // rows_written never passes height, so the subtraction cannot wrap, as adding count could.
    // With 8 of 10 rows written, a strip of 3 is refused.
    if (count > state.height - state.rows_written) {
        return failure("the picture has more rows than its size");
    }
    if (!write_rows(state, rows, stride, count)) {
        return failure_of(state);
    }
    // Counted only on success, so after a failed strip finish_png_file finds rows lacking and does
    // not place the file.
    state.rows_written += count;
    return success();
}

Status finish_png_file(PngWriter& writer)
{
    PngWriterState& state = *writer;
    if (state.rows_written != state.height) {
        writer.reset();
        return failure("the picture has fewer rows than its size");
    }
    // The last bytes may not fill the buffer, so they are drained here, outside libpng, where
    // failure is a plain false and no jump.
    if (!write_end(state) || !drain(state.sink)) {
        // The text lives in the state, so it is copied out before the reset destroys it.
        Error error = failure_of(state);
        writer.reset();
        return error;
    }
    Status placed = finish_whole_file(state.file);
    writer.reset();
    return placed;
}

Status write_png_file(const std::string& path, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> pixels)
{
    const std::size_t row_bytes = std::size_t{width} * 4;
    if (pixels.size() != row_bytes * height) {
        return failure("the picture's pixels do not match its size");
    }
    Result<PngWriter> writer = start_png_file(path, width, height);
    if (!writer.ok()) {
        return writer.error();
    }
    if (Status rows = write_png_rows(writer.value(), pixels.data(), row_bytes, height); !rows.ok()) {
        return rows;
    }
    return finish_png_file(writer.value());
}
