// Global memory blocks and registered clipboard formats of this process.
// Handles are checked against the live blocks, so a freed or forged handle
// is refused instead of being followed.

#include "peru/win32/oleDataObject.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// size is the requested size, which may be 0 while bytes still holds one byte.
struct GlobalBlock {
    std::unique_ptr<unsigned char[]> bytes;
    SIZE_T size = 0;
};

// Maps each handle, the address of its block's bytes, to the block that owns them; erasing an
// entry frees the bytes.
struct GlobalTable {
    std::mutex lock;
    std::unordered_map<HGLOBAL, GlobalBlock> blocks;  // guarded by lock
};

// A function-local static, created on first use.
GlobalTable& globalTable() {
    static GlobalTable table;
    return table;
}

constexpr UINT FIRST_REGISTERED_FORMAT = 0xC000;
constexpr UINT LAST_REGISTERED_FORMAT = 0xFFFF;

// names and numbers mirror each other: the name at index i has number 0xC000 + i, and numbers maps
// it back.
struct FormatTable {
    std::mutex lock;
    std::vector<std::u16string> names;  // guarded by lock; index = format - 0xC000
    std::unordered_map<std::u16string, UINT> numbers;  // guarded by lock
};

FormatTable& formatTable() {
    static FormatTable table;
    return table;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    GlobalBlock block;
    // One byte at least, so that every block has its own address as handle.
    block.bytes.reset(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
    // new (std::nothrow) yields null instead of throwing, so a failed allocation returns nullptr
    // and registers nothing.
    if (!block.bytes) return nullptr;
    // The bytes are cleared only with GMEM_ZEROINIT; otherwise their contents are undefined.
    if (flags & GMEM_ZEROINIT) std::memset(block.bytes.get(), 0, bytes);
    block.size = bytes;
    // The handle is the data address itself, so GlobalLock returns the same pointer.
    HGLOBAL handle = reinterpret_cast<HGLOBAL>(block.bytes.get());
    GlobalTable& table = globalTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.blocks.emplace(handle, std::move(block));
    return handle;
}

void* GlobalLock(HGLOBAL memory) {
    GlobalTable& table = globalTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // An unknown or freed handle gives nullptr, and no lock count is kept.
    auto found = table.blocks.find(memory);
    return found == table.blocks.end() ? nullptr : found->second.bytes.get();
}

// With no lock count kept, every unlock reports FALSE.
BOOL GlobalUnlock(HGLOBAL) {
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    GlobalTable& table = globalTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    // Gives 0 both for an unknown handle and for a block of zero bytes.
    return found == table.blocks.end() ? 0 : found->second.size;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!memory) return nullptr;
    GlobalTable& table = globalTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // Returns nullptr when the block was found and freed; an unknown handle is returned as it
    // came.
    return table.blocks.erase(memory) ? nullptr : memory;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    // Null or empty names get 0.
    if (!name || !*name) return 0;
    std::u16string key(name);
    FormatTable& table = formatTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.numbers.find(key);
    // Names match exactly, case included, so registering the same name again returns its first
    // number.
    if (found != table.numbers.end()) return found->second;
    UINT number = FIRST_REGISTERED_FORMAT + static_cast<UINT>(table.names.size());
    // Numbers run up to LAST_REGISTERED_FORMAT, 16384 names in all. Past that the call gives 0 and
    // stores nothing.
    if (number > LAST_REGISTERED_FORMAT) return 0;
    table.names.push_back(key);
    table.numbers.emplace(std::move(key), number);
    return number;
}

int GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount) {
    // Formats below FIRST_REGISTERED_FORMAT have no registered name and give 0, as do numbers not
    // yet handed out.
    if (!name || maxCount <= 0 || format < FIRST_REGISTERED_FORMAT) return 0;
    FormatTable& table = formatTable();
    std::lock_guard<std::mutex> guard(table.lock);
    std::size_t index = format - FIRST_REGISTERED_FORMAT;
    if (index >= table.names.size()) return 0;
    const std::u16string& registered = table.names[index];
    // The name is truncated to leave room for its terminator: a 10-character name with maxCount 4
    // copies 3 characters and returns 3.
    std::size_t copied = std::min<std::size_t>(registered.size(), static_cast<std::size_t>(maxCount - 1));
    registered.copy(name, copied);
    name[copied] = u'\0';
    return static_cast<int>(copied);
}

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    // When pUnkForRelease is set, releasing it is the only cleanup and the handle is left to that
    // object. Otherwise only an HGLOBAL medium frees its block.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL) {
        GlobalFree(medium->hGlobal);
    }
    // Every path clears the medium, so a second call does nothing.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}
