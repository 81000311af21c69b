#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"

namespace {

// The folder of this test program, where the build also puts the saver.
std::wstring build_folder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::string file_text(const std::wstring& path)
{
    std::ifstream file(utf8_from_wide(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The saver's image, mapped as Windows would run it but without running or
// loading anything it needs.
class SaverImage : public testing::Test {
protected:
    void SetUp() override
    {
        image = LoadLibraryExW((build_folder() + L"wexel-saver.exe").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(image, nullptr) << "wexel-saver.exe not found beside the test";
    }
    void TearDown() override
    {
        if (image != nullptr) FreeLibrary(image);
    }

    std::string resource(const wchar_t* type, const wchar_t* name) const
    {
        const HRSRC found = FindResourceW(image, name, type);
        if (found == nullptr) return {};
        const HGLOBAL loaded = LoadResource(image, found);
        return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(image, found));
    }

    const IMAGE_NT_HEADERS64& headers() const
    {
        const auto* base = reinterpret_cast<const std::uint8_t*>(image);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        return *reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    }

    std::vector<std::string> imported_dlls() const
    {
        const auto* base = reinterpret_cast<const std::uint8_t*>(image);
        const IMAGE_DATA_DIRECTORY& directory = headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        std::vector<std::string> names;
        for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
             entry->Name != 0; ++entry) {
            names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
        }
        return names;
    }

    HMODULE image = nullptr;
};

}  // namespace

TEST_F(SaverImage, CarriesTheManifestOfTheTreeByteForByte)
{
    const std::string manifest = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(manifest, file_text(build_folder() + L"tests\\wexel-saver.manifest"));
    for (const char* setting :
         {"name=\"Orbenta.Wexel.Saver\"", "version=\"1.0.0.0\"", "Microsoft.Windows.Common-Controls",
          ">UTF-8</activeCodePage>", ">permonitorv2</dpiAwareness>", ">true</longPathAware>",
          ">true</printerDriverIsolation>", "level=\"asInvoker\" uiAccess=\"false\"",
          "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
          "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
          "<maxversiontested Id=\"10.0.18362.1\"/>"}) {
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
    }
}

TEST_F(SaverImage, CarriesAVersionResource)
{
    const std::string version = resource(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
    ASSERT_GE(version.size(), sizeof(VS_FIXEDFILEINFO));
    // The fixed part follows the block's key, "VS_VERSION_INFO" in UTF-16.
    const std::wstring key(L"VS_VERSION_INFO");
    const std::string key_bytes(reinterpret_cast<const char*>(key.data()), key.size() * 2);
    const std::size_t at = version.find(key_bytes);
    ASSERT_NE(at, std::string::npos);
    const std::size_t fixed_at = (at + key_bytes.size() + 2 + 3) & ~std::size_t{3};
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, version.data() + fixed_at, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(SaverImage, IsAGuiProgramForX64)
{
    EXPECT_EQ(headers().FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(headers().OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Static C and C++ runtimes and libraries: besides the system's own DLLs it
// needs only the GPU library.
TEST_F(SaverImage, NeedsNothingBesideItButTheGpuLibrary)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    bool gpu_library = false;
    for (const std::string& name : imported_dlls()) {
        SCOPED_TRACE(name);
        if (_stricmp(name.c_str(), "webgpu_wrapper.dll") == 0) {
            gpu_library = true;
            continue;
        }
        const std::wstring path = std::wstring(system) + L"\\" + wide_from_utf8(name);
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "not a system DLL";
    }
    EXPECT_TRUE(gpu_library);
}

TEST(ScreenSaverFile, IsTheSameProgram)
{
    const std::string exe = file_text(build_folder() + L"wexel-saver.exe");
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(file_text(build_folder() + L"wexel-saver.scr"), exe);
}
