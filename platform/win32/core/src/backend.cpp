// The installed window back end.

#include <win32/IBackend.h>

#include <atomic>

namespace win32core {

namespace {

std::atomic<IBackend*> g_backend{nullptr};

} // namespace

void setBackend(IBackend* backend) { g_backend.store(backend); }

IBackend* getBackend() { return g_backend.load(); }

} // namespace win32core
