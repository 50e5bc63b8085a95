/*
 * Hands out HICON values for images with no window system behind them. Each handle is a number in
 * a table that keeps its image alive until the handle is destroyed. The two icon loaders are
 * function pointers, set by their callers and read by the icon URI code.
 */
#include "peru/win32/iconHandles.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace peru::win32 {

namespace {

struct IconTable {
    std::mutex lock;
    std::map<uintptr_t, P<gui::IRGBAImage>> images;  // guarded by lock
    uintptr_t lastHandle = 0;                         // guarded by lock
};

IconTable& iconTable() {
    static IconTable* table = new IconTable;  // outlives every static icon
    return *table;
}

std::atomic<ThemeIconLoader> themeIconLoader{nullptr};
std::atomic<IconFileLoader> iconFileLoader{nullptr};

} // namespace

HICON createIconHandle(const P<gui::IRGBAImage>& image) {
    if (!image) return nullptr;
    IconTable& table = iconTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // Handles count up from 1 and are never reused, so nullptr never names an image and a
    // destroyed handle stays invalid.
    const uintptr_t handle = ++table.lastHandle;
    table.images[handle] = image;
    return reinterpret_cast<HICON>(handle);
}

P<gui::IRGBAImage> getIconHandleImage(HICON handle) {
    IconTable& table = iconTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.images.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.images.end() ? P<gui::IRGBAImage>() : found->second;
}

bool destroyIconHandle(HICON handle) {
    P<gui::IRGBAImage> image;  // released outside the lock
    IconTable& table = iconTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.images.find(reinterpret_cast<uintptr_t>(handle));
    // A handle that is unknown or already destroyed gives false.
    if (found == table.images.end()) return false;
    image = found->second;
    table.images.erase(found);
    return true;
}

// The loaders are atomics, so they can be set and read from any thread without taking the table
// lock.
void setThemeIconLoader(ThemeIconLoader loader) { themeIconLoader.store(loader); }
void setIconFileLoader(IconFileLoader loader) { iconFileLoader.store(loader); }
ThemeIconLoader getThemeIconLoader() { return themeIconLoader.load(); }
IconFileLoader getIconFileLoader() { return iconFileLoader.load(); }

} // namespace peru::win32
