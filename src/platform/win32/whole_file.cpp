#include "platform/whole_file.h"

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"

struct WholeFileState {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring target;
    std::wstring temporary;  // empty when written in place
};

namespace {

Error last_error()
{
    return Error{os_error_text(static_cast<int>(GetLastError()))};
}

void close_handle(WholeFileState& state)
{
    if (state.handle != INVALID_HANDLE_VALUE) CloseHandle(state.handle);
    state.handle = INVALID_HANDLE_VALUE;
}

// The folder part of a path, with its separator; empty for a bare name.
std::wstring folder_of(const std::wstring& path)
{
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

}  // namespace

void WholeFileCloser::operator()(WholeFileState* state) const
{
    close_handle(*state);
    if (!state->temporary.empty()) DeleteFileW(state->temporary.c_str());
    delete state;
}

std::string os_error_text(int error_number)
{
    wchar_t* text = nullptr;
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

Result<WholeFile> open_whole_file(const std::string& path)
{
    // Every name goes through its UTF-16 form, so that any name works.
    WholeFile file(new WholeFileState{.target = wide_from_utf8(path)});
    // A device (NUL, CON) or a pipe is written in place.
    const HANDLE existing = CreateFileW(file->target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            file->handle = existing;
            return file;
        }
        CloseHandle(existing);
    }
    // A fresh file beside the target, under a name no user file carries.
    const std::wstring stem = folder_of(file->target) + L".wexel-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        file->temporary = stem + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt) + L".tmp";
        file->handle = CreateFileW(file->temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file->handle != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Error error = last_error();
    file->temporary.clear();
    return error;
}

Status write_whole_file(WholeFile& file, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file->handle, bytes.data(), chunk, &written, nullptr)) return last_error();
        bytes = bytes.subspan(written);
    }
    return success();
}

Status finish_whole_file(WholeFile& file)
{
    WholeFileState& state = *file;
    if (state.temporary.empty()) {
        close_handle(state);
        file.reset();
        return success();
    }
    if (!FlushFileBuffers(state.handle)) {
        const Error error = last_error();
        file.reset();
        return error;
    }
    close_handle(state);
    if (!MoveFileExW(state.temporary.c_str(), state.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const Error error = last_error();
        file.reset();
        return error;
    }
    state.temporary.clear();
    file.reset();
    return success();
}

// Windows has no file-size limit that ends a process.
void make_file_size_limit_an_error() {}
