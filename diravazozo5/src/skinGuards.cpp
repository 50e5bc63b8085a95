/*
 * Implements the skin guards: logOnce keeps a process-wide set of kinds under a mutex and logs
 * only the first text for each kind, the size caps come from the virtual screen metrics, and the
 * DPI comes from the primary monitor.
 */
#include "skinGuards.h"

#include <win32/winuser.h>

#include <mutex>
#include <set>
#include <string>

#include "peru/ILogManager.h"
#include "peru/ISystemInformation.h"

namespace diravazozo5 {

void logOnce(const char* kind, const peru::String& text) {
    static std::mutex lock;
    static std::set<std::string> logged;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The mutex covers only the set, and the log call runs outside it; a later text of an
        // already logged kind is dropped even if it differs.
        if (!logged.insert(kind).second) return;
    }
    peru::getLogManager()->logWarning(peru::String("diravazozo5"), text);
}

int maximumPictureWidth() { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }

int maximumPictureHeight() { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }

int systemDpi() { return peru::getGlobalObject<peru::ISystemInformation>()->getPrimaryMonitorDpi(); }

}  // namespace diravazozo5
