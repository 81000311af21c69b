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
    virtual std::wstring file_name() const { return L"wexel-saver.exe"; }

    void SetUp() override
    {
        image = LoadLibraryExW((build_folder() + file_name()).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(image, nullptr) << utf8_from_wide(file_name()) << " not found beside the test";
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

    // The CodeView record of the debug directory ("RSDS", a GUID, an age),
    // which debuggers match a program and its symbols by; empty if none.
    std::string codeview_record() const
    {
        const auto* base = reinterpret_cast<const std::uint8_t*>(image);
        const IMAGE_DATA_DIRECTORY& directory = headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
        if (directory.VirtualAddress == 0) return {};
        const auto* entries = reinterpret_cast<const IMAGE_DEBUG_DIRECTORY*>(base + directory.VirtualAddress);
        for (std::size_t i = 0; i < directory.Size / sizeof(IMAGE_DEBUG_DIRECTORY); ++i) {
            if (entries[i].Type == IMAGE_DEBUG_TYPE_CODEVIEW && entries[i].AddressOfRawData != 0 &&
                entries[i].SizeOfData >= 24) {
                return std::string(reinterpret_cast<const char*>(base + entries[i].AddressOfRawData), 24);
            }
        }
        return {};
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

    // The first icon group is the tree's icon, every size of it, each image
    // byte for byte as in the .ico file.
    void expect_first_icon_group_is_the_trees_icon() const
    {
        std::vector<const wchar_t*> groups;
        EnumResourceNamesW(
            image, RT_GROUP_ICON,
            [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
                reinterpret_cast<std::vector<const wchar_t*>*>(list)->push_back(name);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&groups));
        ASSERT_FALSE(groups.empty());
        ASSERT_TRUE(IS_INTRESOURCE(groups.front()));
        const std::string group = resource(RT_GROUP_ICON, groups.front());
        const std::string file = file_text(build_folder() + L"tests\\wexel-saver.ico");
        // Both start with the same 6-byte header (reserved, type 1, count); the
        // group's entries are 14 bytes and name an RT_ICON, the file's are 16 and
        // give an offset into the file.
        ASSERT_GE(group.size(), 6u);
        ASSERT_GE(file.size(), 6u);
        ASSERT_EQ(group.substr(0, 6), file.substr(0, 6));
        const auto word = [](const std::string& bytes, std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                              static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        };
        const auto dword = [&](const std::string& bytes, std::size_t at) {
            return word(bytes, at) | word(bytes, at + 2) << 16;
        };
        const std::uint32_t count = word(group, 4);
        ASSERT_EQ(group.size(), 6 + 14 * count);
        std::vector<std::uint32_t> widths;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t in_group = 6 + 14 * i;
            const std::size_t in_file = 6 + 16 * i;
            // Width, height, colours, reserved, planes, bits, size: the same.
            EXPECT_EQ(group.substr(in_group, 12), file.substr(in_file, 12)) << "entry " << i;
            widths.push_back(group[in_group] == 0 ? 256 : static_cast<std::uint8_t>(group[in_group]));
            const std::string image_bytes = resource(RT_ICON, MAKEINTRESOURCEW(word(group, in_group + 12)));
            EXPECT_EQ(image_bytes, file.substr(dword(file, in_file + 12), dword(file, in_file + 8))) << "entry " << i;
        }
        EXPECT_EQ(widths, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 128, 256}));
    }

    HMODULE image = nullptr;
};

// The installer's image (not run: its resources are all that is read).
class InstallerImage : public SaverImage {
protected:
    std::wstring file_name() const override { return L"wexel-saver-" WEXEL_VERSION L"-setup.exe"; }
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

// The screen-saver settings list a saver under its string 1.
TEST_F(SaverImage, IsListedAsWexel)
{
    const wchar_t* text = nullptr;
    // A buffer size of 0 gives a pointer into the resource itself.
    const int length = LoadStringW(image, 1, reinterpret_cast<wchar_t*>(&text), 0);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::wstring(text, length), L"Wexel");
}

// Windows shows a program's first icon group: it must be the tree's icon.
TEST_F(SaverImage, ItsFirstIconGroupIsTheTreesIcon)
{
    expect_first_icon_group_is_the_trees_icon();
}


TEST_F(InstallerImage, ItsFirstIconGroupIsTheTreesIcon)
{
    expect_first_icon_group_is_the_trees_icon();
}

TEST_F(SaverImage, IsAGuiProgramForX64)
{
    EXPECT_EQ(headers().FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(headers().OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Static C and C++ runtimes and libraries, and the GPU library loaded at its
// first call (GNU ld records no delay-load directory in the header, so that
// part is tested by running the program without the DLL): the program starts
// with the system's own DLLs alone.
TEST_F(SaverImage, NeedsOnlySystemDllsToStart)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::vector<std::string> names = imported_dlls();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::wstring path = std::wstring(system) + L"\\" + wide_from_utf8(name);
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "not a system DLL";
    }
}

// The same bytes from every build: no link time in the header. Shipped
// stripped, with a build id for its unstripped twin's symbols to be found by
// (tests/release/symbols_test.sh matches the two).
TEST_F(SaverImage, HasNoLinkTimeNoSymbolsAndABuildId)
{
    EXPECT_EQ(headers().FileHeader.TimeDateStamp, 0u);
    EXPECT_EQ(headers().FileHeader.PointerToSymbolTable, 0u);
    EXPECT_EQ(headers().FileHeader.NumberOfSymbols, 0u);
    EXPECT_EQ(codeview_record().substr(0, 4), "RSDS");
}

TEST(ScreenSaverFile, IsTheSameProgram)
{
    const std::string exe = file_text(build_folder() + L"wexel-saver.exe");
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(file_text(build_folder() + L"wexel-saver.scr"), exe);
}
