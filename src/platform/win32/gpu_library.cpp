#include "platform/gpu_library.h"

#include <array>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"

namespace {

constexpr wchar_t library_name[] = L"webgpu_wrapper.dll";

// Where the library may be: beside the program (the build, the portable zip),
// or in the folder of its own beside it that the installer makes, so that no
// DLL of so general a name lands in the system folder with the saver.
constexpr std::array<const wchar_t*, 2> library_folders{L"", L"Wexel\\"};

// What Dawn's DLL is built against: Microsoft's C++ runtime, which a fresh
// Windows may lack.
constexpr std::array<const wchar_t*, 3> runtime_libraries{L"msvcp140.dll", L"vcruntime140.dll",
                                                          L"vcruntime140_1.dll"};

// The folder of the running program, with its final backslash.
std::wstring program_folder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool file_exists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Whether a runtime DLL loads as Dawn's would find it: a copy beside Dawn
// first, then the system's.
bool runtime_loads(const std::wstring& library_folder, const wchar_t* name)
{
    const std::wstring local = library_folder + name;
    HMODULE module = file_exists(local) ? LoadLibraryExW(local.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                                        : LoadLibraryW(name);
    if (module == nullptr) return false;
    FreeLibrary(module);
    return true;
}

std::string missing_runtime_message(const std::vector<std::string>& missing)
{
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return "Wexel needs the Microsoft Visual C++ runtime, and " + names + (missing.size() == 1 ? " is" : " are") +
           " missing. Install Microsoft's \"Visual C++ Redistributable for Visual Studio 2015\u20132022, x64\" "
           "(https://aka.ms/vs/17/release/vc_redist.x64.exe), then start Wexel again.";
}

}  // namespace

Status load_gpu_library()
{
    const std::wstring folder = program_folder();
    for (const wchar_t* subfolder : library_folders) {
        const std::wstring library_folder = folder + subfolder;
        const std::wstring path = library_folder + library_name;
        if (!file_exists(path)) continue;
        // Loaded by its full path and kept for the process's life: the calls
        // into it then find it loaded under its name, wherever it lies. Its
        // own folder is searched first for what it needs.
        if (LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) != nullptr) return success();
        const DWORD error = GetLastError();
        std::vector<std::string> missing;
        for (const wchar_t* runtime : runtime_libraries) {
            if (!runtime_loads(library_folder, runtime)) missing.push_back(utf8_from_wide(runtime));
        }
        if (!missing.empty()) return failure(missing_runtime_message(missing));
        return failure("Wexel cannot load " + utf8_from_wide(path) + ": " + os_error_text(static_cast<int>(error)));
    }
    return failure("Wexel cannot start: webgpu_wrapper.dll, the graphics library it draws with, is missing from " +
                   utf8_from_wide(folder) + ". Install Wexel again, or put webgpu_wrapper.dll from Wexel's zip "
                   "beside the program.");
}
