// The resource registry and the Load* functions that read it.

#include <win32/resources.h>

#include <win32/controls.h>
#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// Holds each module's resources, keyed by module and a keyOf-normalised name, or by string id.
// Dialog entries store only a pointer to the caller's template; the other maps hold their own
// values.
struct Registry {
    std::mutex lock;
    std::map<std::pair<HMODULE, std::u16string>, const DialogTemplate*> dialogs;  // guarded by lock
    std::map<std::pair<HMODULE, UINT>, std::u16string> strings;                  // guarded by lock
    std::map<std::pair<HMODULE, std::u16string>, std::string> icons;             // guarded by lock
    std::map<std::pair<HMODULE, std::u16string>, std::string> bitmaps;           // guarded by lock
    std::map<std::pair<HMODULE, std::u16string>, std::vector<ACCEL>> accelerators;  // guarded by lock
    std::map<std::pair<HMODULE, std::u16string>, std::vector<win32::resources::MenuItem>> menus;  // guarded by lock
    // Icons loaded with LR_SHARED, one per module, name, width and height. removeModule does not
    // clear these.
    std::map<std::tuple<HMODULE, std::u16string, int, int>, HICON> sharedIcons;  // guarded by lock
};

Registry& registry() {
    // Allocated once and never destroyed, so Load* calls made during static destruction still find
    // it.
    static Registry* instance = new Registry;
    return *instance;
}

// A null module means the executable's own handle.
HMODULE moduleOf(HMODULE module) { return module ? module : GetModuleHandleW(nullptr); }

// Accepts "#" followed by 1 to 5 digits whose value fits a WORD. "#", "#12a" and "#65536" are
// rejected.
bool numericKey(const std::u16string& key, WORD& id) {
    if (key.size() < 2 || key.size() > 6 || key[0] != u'#' || key.find_first_not_of(u"0123456789", 1) != std::u16string::npos) {
        return false;
    }
    unsigned long number = 0;
    for (size_t i = 1; i < key.size(); ++i) number = number * 10 + (key[i] - u'0');
    if (number > 0xFFFF) return false;
    id = static_cast<WORD>(number);
    return true;
}

// "#101", MAKEINTRESOURCEW(101) and "#0101" are one key; names fold ASCII case.
std::u16string keyOf(LPCWSTR name) {
    // Integer ids never reach the character loop below, because their pointer value is an id, not
    // text.
    if (IS_INTRESOURCE(name)) {
        const std::string digits = std::to_string(reinterpret_cast<uintptr_t>(name));
        std::u16string key(1, u'#');
        key.append(digits.begin(), digits.end());
        return key;
    }
    std::u16string key;
    // Only A to Z are lowered, so "Main" and "MAIN" give one key while non-ASCII letters keep
    // their case.
    for (const char16_t* c = name; *c; ++c) key.push_back(*c >= u'A' && *c <= u'Z' ? *c - u'A' + u'a' : *c);
    // "#0101" and "#101" are the same id.
    WORD id = 0;
    // Calling keyOf again with the parsed id produces the canonical "#digits" form. A "#" name
    // whose value is beyond a WORD stays a plain lowered name.
    if (numericKey(key, id)) return keyOf(MAKEINTRESOURCEW(id));
    return key;
}


// The caller must hold the registry lock. The returned pointer points into the map, so it stays
// valid only while that entry exists.
template <class Map>
auto findEntry(Map& map, HMODULE module, LPCWSTR name) -> typename Map::mapped_type* {
    // A null name finds nothing, instead of reaching keyOf, which would read it as integer id 0.
    if (!name) return nullptr;
    auto found = map.find({moduleOf(module), keyOf(name)});
    return found == map.end() ? nullptr : &found->second;
}

// Copies the path out under the lock, so file loading can happen after the lock is released.
bool lookupPath(std::map<std::pair<HMODULE, std::u16string>, std::string>& map, HMODULE module, LPCWSTR name,
                std::string& path) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    const std::string* found = findEntry(map, module, name);
    if (!found) return false;
    path = *found;
    return true;
}

HANDLE notFound() {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// LR_LOADFROMFILE treats name as a UTF-16 file path. A null instance selects the built-in system
// icons, by numeric id only.
HICON loadIcon(HINSTANCE instance, LPCWSTR name, int width, int height, UINT flags) {
    if (flags & LR_LOADFROMFILE) return win32::gdi::loadIconFile(win32core::utf8Of(name), width, height);
    if (!instance) {
        // The system icons, by id or "#id".
        WORD id = 0;
        if (!numericKey(keyOf(name), id)) return static_cast<HICON>(notFound());
        HICON icon = win32::gdi::systemIcon(id, width);
        return icon ? icon : static_cast<HICON>(notFound());
    }
    Registry& all = registry();
    std::string path;
    if (!lookupPath(all.icons, instance, name, path)) return static_cast<HICON>(notFound());
    // Without LR_SHARED, each call loads a new icon from the file.
    if (!(flags & LR_SHARED)) return win32::gdi::loadIconFile(path, width, height);
    const auto key = std::make_tuple(moduleOf(instance), keyOf(name), width, height);
    {
        std::lock_guard<std::mutex> guard(all.lock);
        auto found = all.sharedIcons.find(key);
        if (found != all.sharedIcons.end()) return found->second;
    }
    // The lock is not held while loading, so two threads may both load the same key. emplace keeps
    // the first stored icon and returns that one.
    HICON icon = win32::gdi::loadIconFile(path, width, height, true);
    if (!icon) return nullptr;
    std::lock_guard<std::mutex> guard(all.lock);
    return all.sharedIcons.emplace(key, icon).first->second;
}

} // namespace

namespace win32::resources {

// Only the address is stored, so dialogTemplate must outlive its registration. A second add for
// the same module and name replaces the first.
void addDialog(HMODULE module, LPCWSTR name, const DialogTemplate& dialogTemplate) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.dialogs[{moduleOf(module), keyOf(name)}] = &dialogTemplate;
}

// Strings are keyed by numeric id alone, without keyOf.
void addString(HMODULE module, UINT id, std::u16string text) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.strings[{moduleOf(module), id}] = std::move(text);
}

void addIconFile(HMODULE module, LPCWSTR name, std::string pngPath) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.icons[{moduleOf(module), keyOf(name)}] = std::move(pngPath);
}

void addBitmapFile(HMODULE module, LPCWSTR name, std::string pngPath) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.bitmaps[{moduleOf(module), keyOf(name)}] = std::move(pngPath);
}

void addAccelerators(HMODULE module, LPCWSTR name, std::vector<ACCEL> entries) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.accelerators[{moduleOf(module), keyOf(name)}] = std::move(entries);
}

void addMenu(HMODULE module, LPCWSTR name, std::vector<MenuItem> items) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.menus[{moduleOf(module), keyOf(name)}] = std::move(items);
}

// Clears this module's entries from every registry map except sharedIcons.
void removeModule(HMODULE module) {
    module = moduleOf(module);
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    const auto sameModule = [module](const auto& entry) { return entry.first.first == module; };
    std::erase_if(all.dialogs, sameModule);
    std::erase_if(all.strings, sameModule);
    std::erase_if(all.icons, sameModule);
    std::erase_if(all.bitmaps, sameModule);
    std::erase_if(all.accelerators, sameModule);
    std::erase_if(all.menus, sameModule);
    // Shared icons stay valid for whoever holds them.
}

const DialogTemplate* findDialog(HMODULE module, LPCWSTR name) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    const DialogTemplate* const* found = findEntry(all.dialogs, module, name);
    return found ? *found : nullptr;
}

// The pointer refers into the registry after the lock is released. It refers to the stored vector,
// which a later addMenu for the same name overwrites and removeModule erases.
const std::vector<MenuItem>* findMenu(HMODULE module, LPCWSTR name) {
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    return findEntry(all.menus, module, name);
}

} // namespace win32::resources

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int maxCount) {
    // A null buffer or a negative maxCount fails with ERROR_INVALID_PARAMETER.
    if (!buffer || maxCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.strings.find({moduleOf(instance), id});
    if (found == all.strings.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        // A missing id still leaves an empty string in the buffer when there is room for one.
        if (maxCount > 0) buffer[0] = 0;
        return 0;
    }
    const std::u16string& text = found->second;
    // With maxCount 0, buffer is treated as room for one pointer, which receives the stored text
    // itself. The return value is the full length.
    if (maxCount == 0) {
        *reinterpret_cast<const char16_t**>(buffer) = text.c_str();
        return static_cast<int>(text.size());
    }
    // Otherwise the text is cut to maxCount-1 units plus a terminator. For example, "Hello" with
    // maxCount 4 copies "Hel" and returns 3.
    const size_t count = std::min(text.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
    return static_cast<int>(count);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    // LR_SHARED makes repeated calls with the same module and name return the same handle.
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
    if (!name || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (type) {
    case IMAGE_ICON:
        // A zero width or height means the system icon size.
        if (width == 0) width = GetSystemMetrics(SM_CXICON);
        if (height == 0) height = GetSystemMetrics(SM_CYICON);
        return loadIcon(instance, name, width, height, flags);
    case IMAGE_BITMAP: {
        // Bitmaps are loaded at the file's own size; width and height are not used.
        if (flags & LR_LOADFROMFILE) return win32::gdi::loadBitmapFile(win32core::utf8Of(name));
        std::string path;
        if (!lookupPath(registry().bitmaps, instance, name, path)) return notFound();
        return win32::gdi::loadBitmapFile(path);
    }
    // Cursors go to LoadCursorW, which is not passed width, height or flags.
    case IMAGE_CURSOR: return LoadCursorW(instance, name);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
    std::vector<ACCEL> entries;
    {
        Registry& all = registry();
        std::lock_guard<std::mutex> guard(all.lock);
        // The entries are copied under the lock and the table is built after the lock is released,
        // so CreateAcceleratorTableW never runs while holding the registry lock.
        const std::vector<ACCEL>* found = findEntry(all.accelerators, instance, name);
        if (!found) return static_cast<HACCEL>(notFound());
        entries = *found;
    }
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}
