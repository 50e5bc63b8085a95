/*
 * Keeps one process-wide engine manager, set through SetEngineStringManager, and makes wide engine
 * strings through it. While no manager is set, CreateEngineString returns null.
 */
#include "vexcda/services/CreateEngineString.h"

#include <atomic>

#include "vlmx/IManager.h"
#include "vlmx/IString.h"

namespace {
std::atomic<vlmx::IManager*> engineManager{nullptr};
} // namespace

void SetEngineStringManager(vlmx::IManager* manager) { engineManager.store(manager); }

vlmx::IString* CreateEngineString(const CString& text) {
    vlmx::IManager* manager = engineManager.load();
    if (!manager) return nullptr;
    return manager->createWideString(text.GetString(), text.GetLength());
}
