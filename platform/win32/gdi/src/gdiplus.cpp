// GDI+ start and end: counted, so that shutting down with a token that was
// never handed out does nothing.

#include <win32/gdiplus.h>

#include <mutex>
#include <set>

namespace Gdiplus {

namespace {

std::mutex g_lock;
std::set<ULONG_PTR> g_tokens;  // guarded by g_lock
ULONG_PTR g_lastToken = 0;     // guarded by g_lock

} // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    // Without the background thread the caller must take the hooks.
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    if (output) *output = GdiplusStartupOutput{};
    std::lock_guard<std::mutex> guard(g_lock);
    *token = ++g_lastToken;
    g_tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_tokens.erase(token);
}

} // namespace Gdiplus
