/*
 * Writes an output file through a Win32 handle kept as an integer, and words system errors for the
 * program. Opening reports a failure as text, while writing and closing return the system's error
 * number, 0 for success.
 */
#include "platform/output_file.h"

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"

namespace {

HANDLE handle_of(const OutputFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

int last_error() { return static_cast<int>(GetLastError()); }

}  // namespace

std::string os_error_text(int error_number)
{
    wchar_t* text = nullptr;
    // The system allocates the text, so the pointer goes in by its address and LocalFree must
    // release it. Inserts stay unexpanded because no arguments are given for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error_number), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? utf8_from_wide(std::wstring_view(text, length)) : "unknown error";
    if (text != nullptr) LocalFree(text);
    // The system's texts end in a line break.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message + " (os error " + std::to_string(error_number) + ")";
}

Result<OutputFile> open_output_file(const std::string& path)
{
    // Through the UTF-16 name, so that any name the system allows works.
    const std::wstring name = wide_from_utf8(path);
    // CREATE_ALWAYS empties an existing file at once; while the handle is open, others may open
    // the file to read but not to write.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failure(os_error_text(last_error()));
    return OutputFile{.handle = reinterpret_cast<std::intptr_t>(file), .ordinary = GetFileType(file) == FILE_TYPE_DISK};
}

int write_output_file(OutputFile& file, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // WriteFile takes a 32-bit count, so 3 GiB go out as three chunks of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_of(file), data, chunk, &written, nullptr)) return last_error();
        data += written;
        size -= written;
    }
    return 0;
}

int close_output_file(OutputFile& file)
{
    if (file.handle == -1) return 0;
    const bool closed = CloseHandle(handle_of(file));
    // Marked closed even when CloseHandle failed, so a second call returns 0 without touching the
    // handle again.
    file.handle = -1;
    return closed ? 0 : last_error();
}

void remove_output_file(const std::string& path)
{
    // A failed deletion goes unreported.
    DeleteFileW(wide_from_utf8(path).c_str());
}
