// Property-sheet pages, made and destroyed: the probe of the common controls.

#include <win32/prsht.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct Page {
    PROPSHEETPAGEW description{};
};

std::mutex g_lock;
std::set<Page*> g_pages;  // guarded by g_lock

} // namespace

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
    if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto made = std::make_unique<Page>();
    // Only as much as the caller's layout holds is read.
    std::memcpy(&made->description, page, std::min<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)));
    std::lock_guard<std::mutex> guard(g_lock);
    Page* handle = made.release();
    g_pages.insert(handle);
    return reinterpret_cast<HPROPSHEETPAGE>(handle);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_pages.find(reinterpret_cast<Page*>(page));
    if (found == g_pages.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete *found;
    g_pages.erase(found);
    return TRUE;
}
