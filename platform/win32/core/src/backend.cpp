// The installed window back end and the application id it shows.

#include <win32/IBackend.h>
#include <win32/win32core.h>

#include <atomic>
#include <mutex>

namespace win32core {

namespace {

std::atomic<IBackend*> g_backend{nullptr};
std::mutex g_applicationIdLock;
std::u16string g_applicationId;

} // namespace

void setBackend(IBackend* backend) { g_backend.store(backend); }

IBackend* getBackend() { return g_backend.load(); }

void setApplicationId(const std::u16string& id) {
    std::lock_guard<std::mutex> guard(g_applicationIdLock);
    g_applicationId = id;
}

std::u16string getApplicationId() {
    std::lock_guard<std::mutex> guard(g_applicationIdLock);
    return g_applicationId;
}

} // namespace win32core
