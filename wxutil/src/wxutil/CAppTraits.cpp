/*
 * Gives the toolkit the program's log target and renderer, building a new one on each request.
 */
#include "wxutil/CAppTraits.h"

#include "wxutil/CwxLog.h"
#include "wxutil/CwxRenderer.h"

namespace wxutil {

wxLog* CAppTraits::CreateLogTarget() {
    return new CwxLog();
}

wxRendererNative* CAppTraits::CreateRenderer() {
    return new CwxRenderer();
}

} // namespace wxutil
