// The tool-help module list of the own process, reached as the program does:
// through the virtual module "kernel32".

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include <win32/tlhelp32.h>
#include <win32/virtualModules.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

namespace {

using CreateSnapshot = HANDLE (*)(DWORD, DWORD);
using ModuleWalk = BOOL (*)(HANDLE, MODULEENTRY32W*);

// Keeps the low byte of each UTF-16 unit, which gives the right text only for ASCII paths.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

TEST(ToolhelpModule, Kernel32ListsTheProcessModulesFromItsMaps) {
    HMODULE kernel32 = win32core::findVirtualModule(u"kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    // Exports are found through the virtual kernel32 module by name, the way a program using it
    // would resolve them.
    auto create = reinterpret_cast<CreateSnapshot>(win32core::getVirtualExport(kernel32, "CreateToolhelp32Snapshot"));
    auto first = reinterpret_cast<ModuleWalk>(win32core::getVirtualExport(kernel32, "Module32First"));
    auto next = reinterpret_cast<ModuleWalk>(win32core::getVirtualExport(kernel32, "Module32Next"));
    ASSERT_TRUE(create && first && next);

    HANDLE snapshot = create(TH32CS_SNAPMODULE, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    std::vector<std::string> paths;
    const BYTE* ownBase = nullptr;
    Dl_info ownLibrary{};
    // dladdr on this library's own function gives its path and load base, which are then looked
    // for in the module list.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&CreateToolhelp32Snapshot), &ownLibrary), 0);
    // Walks until Module32Next returns FALSE, reusing one entry buffer.
    for (BOOL more = first(snapshot, &entry); more; more = next(snapshot, &entry)) {
        paths.push_back(narrow(entry.szExePath));
        EXPECT_EQ(entry.th32ProcessID, GetCurrentProcessId());
        EXPECT_GT(entry.modBaseSize, 0u);
        const std::string path = paths.back();
        // The module name is the path after the last '/'; with no '/', rfind gives npos, +1 wraps
        // to 0, and the whole path is expected.
        EXPECT_EQ(narrow(entry.szModule), path.substr(path.rfind('/') + 1));
        if (path == ownLibrary.dli_fname) ownBase = entry.modBaseAddr;
    }
    // The end of the walk is signalled by ERROR_NO_MORE_FILES.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_EQ(ownBase, static_cast<const BYTE*>(ownLibrary.dli_fbase)) << "win32_core is listed at its load address";
    EXPECT_GE(paths.size(), 2u);

    // The walk starts again with the first entry.
    ASSERT_TRUE(first(snapshot, &entry));
    // Calling Module32First again on the same snapshot starts over from the same first path.
    EXPECT_EQ(narrow(entry.szExePath), paths.front());
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
    // A second close of the same snapshot must fail.
    EXPECT_FALSE(CloseToolhelp32Snapshot(snapshot));
}

TEST(ToolhelpModule, OtherProcessesAndSmallEntriesAreRefused) {
    // A snapshot of any other process id is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId() + 1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    MODULEENTRY32W entry{};
    // A dwSize of 8 is below the structure's size, so the walk is refused before anything is
    // written.
    entry.dwSize = 8;
    EXPECT_FALSE(Module32FirstW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseToolhelp32Snapshot(snapshot);
}

} // namespace
