#include "skinGuards.h"

#include <win32/winuser.h>

#include <mutex>
#include <set>
#include <string>

#include "peru/ILogManager.h"

namespace diravazozo5 {

void logOnce(const char* kind, const peru::String& text) {
    static std::mutex lock;
    static std::set<std::string> logged;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!logged.insert(kind).second) return;
    }
    peru::getLogManager()->logWarning(peru::String("diravazozo5"), text);
}

int maximumPictureWidth() { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }

int maximumPictureHeight() { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }

// The window layer's screen model, which the display back end fills and
// tests set; the framework's headless display source keeps 96.
int systemDpi() { return int(GetDpiForSystem()); }

}  // namespace diravazozo5
