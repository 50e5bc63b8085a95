// The tool-help module list over /proc/self/maps, and the virtual module
// "kernel32" that exports it.

#include <win32/tlhelp32.h>
#include <win32/virtualModules.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One mapped file, spanning from the lowest start to the highest end of all its mappings, with any
// gaps included.
struct ModuleRange {
    std::string path;
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

// A module list fixed at creation, plus the index of the entry the next fillNext call returns.
struct Snapshot {
    std::vector<ModuleRange> modules;
    size_t next = 0;
};

std::mutex g_snapshotsLock;
// Registry of live snapshot handles; a handle is dereferenced only after it is found here.
std::set<Snapshot*>& snapshots() {
    static auto* open = new std::set<Snapshot*>;  // guarded by g_snapshotsLock
    return *open;
}

// Splits each maps line into range, permissions, offset, device, inode and path. It keeps
// file-backed lines with a nonzero inode and an absolute path, merges them per path and sorts by
// start address, so mappings 1000-2000 and 3000-4000 of one file become 1000-4000.
std::vector<ModuleRange> readModuleRanges() {
    std::map<std::string, ModuleRange> byPath;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode;
        fields >> range >> permissions >> offset >> device >> inode;
        std::string path;
        std::getline(fields >> std::ws, path);
        if (inode == "0" || path.empty() || path.front() != '/') continue;
        const size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        const uintptr_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        auto [known, inserted] = byPath.try_emplace(path, ModuleRange{path, begin, end});
        if (!inserted) {
            known->second.begin = std::min(known->second.begin, begin);
            known->second.end = std::max(known->second.end, end);
        }
    }
    std::vector<ModuleRange> modules;
    for (auto& [path, module] : byPath) modules.push_back(module);
    std::sort(modules.begin(), modules.end(),
              [](const ModuleRange& a, const ModuleRange& b) { return a.begin < b.begin; });
    return modules;
}

// UTF-8 to UTF-16, cut to capacity - 1 units and terminated; a byte that
// starts no well-formed sequence stands for itself.
void copyWide(const std::string& text, char16_t* target, size_t capacity) {
    size_t used = 0;
    size_t i = 0;
    while (i < text.size() && used + 1 < capacity) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the sequence length: C3 A9 decodes as (0x03 << 6) | 0x29 = 0xE9.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        uint32_t cp = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : length == 2 ? lead & 0x1Fu : lead;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 1;
                cp = lead;
                break;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        i += length;
        if (cp < 0x10000) {
            target[used++] = static_cast<char16_t>(cp);
            continue;
        }
        // A surrogate pair needs two units plus the terminator. With capacity 4 and 2 units used,
        // the pair is dropped rather than split.
        if (used + 2 >= capacity) break;
        cp -= 0x10000;
        target[used++] = static_cast<char16_t>(0xD800 + (cp >> 10));
        target[used++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    target[used] = 0;
}

Snapshot* findSnapshot(HANDLE handle) {
    auto* snapshot = static_cast<Snapshot*>(handle);
    std::lock_guard<std::mutex> guard(g_snapshotsLock);
    return snapshots().count(snapshot) ? snapshot : nullptr;
}

// Shared by Module32FirstW and Module32NextW. fromStart rewinds the cursor, and reading past the
// end fails with ERROR_NO_MORE_FILES.
BOOL fillNext(HANDLE handle, MODULEENTRY32W* entry, bool fromStart) {
    Snapshot* snapshot = findSnapshot(handle);
    if (!snapshot || !entry || entry->dwSize < sizeof(MODULEENTRY32W)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (fromStart) snapshot->next = 0;
    if (snapshot->next >= snapshot->modules.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    const ModuleRange& module = snapshot->modules[snapshot->next++];
    // The module id and usage counts are constants, and the lowest mapped address serves as both
    // base address and module handle.
    entry->th32ModuleID = 1;
    entry->th32ProcessID = GetCurrentProcessId();
    entry->GlblcntUsage = 0xFFFF;
    entry->ProccntUsage = 0xFFFF;
    entry->modBaseAddr = reinterpret_cast<BYTE*>(module.begin);
    // Sizes beyond 32 bits are clamped to 0xFFFFFFFF.
    entry->modBaseSize = static_cast<DWORD>(std::min<uintptr_t>(module.end - module.begin, 0xFFFFFFFFu));
    entry->hModule = reinterpret_cast<HMODULE>(module.begin);
    // Kept paths always start with '/', so rfind succeeds, and "/lib/a.so" gives the module name
    // "a.so".
    const size_t slash = module.path.rfind('/');
    copyWide(module.path.substr(slash + 1), entry->szModule, MAX_MODULE_NAME32 + 1);
    copyWide(module.path, entry->szExePath, TOOLHELP_MAX_PATH);
    return TRUE;
}

template <class Function>
win32core::ExportedFunction exported(Function function) {
    return reinterpret_cast<win32core::ExportedFunction>(function);
}

// Registers kernel32 during static initialization; the names without the W suffix map to the same
// W functions.
const bool g_kernel32Registered = [] {
    win32core::registerVirtualModule("kernel32",
                                     {{"CreateToolhelp32Snapshot", exported(&CreateToolhelp32Snapshot)},
                                      {"Module32First", exported(&Module32FirstW)},
                                      {"Module32FirstW", exported(&Module32FirstW)},
                                      {"Module32Next", exported(&Module32NextW)},
                                      {"Module32NextW", exported(&Module32NextW)},
                                      {"CloseToolhelp32Snapshot", exported(&CloseToolhelp32Snapshot)}});
    return true;
}();

} // namespace

// Only module snapshots of the current process are supported, given as id 0 or its own id. The
// list is read once here, so libraries loaded later appear only in a new snapshot. The returned
// handle is the Snapshot pointer itself.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
    if (!(flags & (TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32)) ||
        (processId != 0 && processId != GetCurrentProcessId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* snapshot = new Snapshot{readModuleRanges(), 0};
    std::lock_guard<std::mutex> guard(g_snapshotsLock);
    snapshots().insert(snapshot);
    return snapshot;
}

BOOL Module32FirstW(HANDLE snapshot, MODULEENTRY32W* entry) { return fillNext(snapshot, entry, true); }

BOOL Module32NextW(HANDLE snapshot, MODULEENTRY32W* entry) { return fillNext(snapshot, entry, false); }

// The handle is removed under the lock before deletion, so a second close finds nothing and fails
// with ERROR_INVALID_PARAMETER.
BOOL CloseToolhelp32Snapshot(HANDLE handle) {
    auto* snapshot = static_cast<Snapshot*>(handle);
    {
        std::lock_guard<std::mutex> guard(g_snapshotsLock);
        if (!snapshots().erase(snapshot)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    delete snapshot;
    return TRUE;
}
