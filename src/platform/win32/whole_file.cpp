#include "platform/whole_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"

struct WholeFileState {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring target;
    std::wstring temporary;  // empty when written in place
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;  // what the file shows once in place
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

namespace {

// The system deletes the file once its last handle closes, however the
// program ends, unless this is taken back first.
bool set_delete_on_close(HANDLE handle, bool delete_it)
{
    // Its one member shares its name with a macro of windows.h.
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(delete_it ? TRUE : FALSE)};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames the open file over the target: no moment passes in which the
// complete file is neither deleted on close nor in place.
bool rename_over(HANDLE handle, const std::wstring& target)
{
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(bytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    return SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(bytes)) != 0;
}

// The full path, as renaming by handle needs it.
std::wstring full_path(const std::wstring& path)
{
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return full;
}

}  // namespace

Result<WholeFile> open_whole_file(const std::string& path)
{
    // Every name goes through its UTF-16 form, so that any name works.
    WholeFile file(new WholeFileState{.target = wide_from_utf8(path)});
    // Opened for writing as a plain write would be, and left unchanged: a
    // file marked read-only, or one the caller may not write, is refused as
    // that write would refuse it. A device (NUL, CON) or a pipe is written
    // in place.
    const HANDLE existing = CreateFileW(file->target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return last_error();
    }
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            file->handle = existing;
            return file;
        }
        BY_HANDLE_FILE_INFORMATION information{};
        const bool known = GetFileInformationByHandle(existing, &information) != 0;
        // Windows refuses to open such a file for writing; Wine, run by
        // root, does not, and the attribute must hold all the same.
        if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            CloseHandle(existing);
            return Error{os_error_text(ERROR_ACCESS_DENIED)};
        }
        if (known) {
            // Those a file can be given; none of them leaves it as it is.
            constexpr DWORD settable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE;
            const DWORD kept = information.dwFileAttributes & settable;
            file->attributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
        }
        CloseHandle(existing);
    }
    // A fresh file beside the target, under a name no user file carries,
    // hidden while it is written and kept in memory where the system can.
    const std::wstring stem = folder_of(file->target) + L".wexel-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        file->temporary = stem + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt) + L".tmp";
        file->handle = CreateFileW(file->temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file->handle != INVALID_HANDLE_VALUE) break;
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file->handle == INVALID_HANDLE_VALUE) {
        Error error = last_error();
        file->temporary.clear();
        return error;
    }
    // Where the file system cannot do this, the program's own endings still
    // remove the file by its name.
    set_delete_on_close(file->handle, true);
    return file;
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
    // Visible and ordinary again under its new name: the replaced file's
    // attributes, or those of any new file.
    FILE_BASIC_INFO basic{.FileAttributes = state.attributes};
    const bool placed = SetFileInformationByHandle(state.handle, FileBasicInfo, &basic, sizeof basic) &&
                        FlushFileBuffers(state.handle) && set_delete_on_close(state.handle, false) &&
                        rename_over(state.handle, full_path(state.target));
    if (!placed) {
        const Error error = last_error();
        set_delete_on_close(state.handle, true);
        file.reset();
        return error;
    }
    state.temporary.clear();
    file.reset();
    return success();
}

// Windows has no file-size limit that ends a process.
void make_file_size_limit_an_error() {}
