/*
 * Wraps one cinet helper handle. Each method passes it to the library function of the same name.
 * Wide strings the library allocates are copied into CStrings and freed. The destructor shuts the
 * helper down.
 */
#include "vexcda/services/CCrvInetManager.h"

#include <crv_inet2/crv_inet2.h>

#include "vexcda/services/pathFunctions.h"

namespace {

constexpr int32_t SUPPORT_CLOSE_PROGRAM = 1;
constexpr int32_t SUPPORT_GO_ON = 8;

// Copies the library's string and frees it, so no caller holds library memory; null gives an empty
// text.
CString takeWide(char16_t* text) {
    if (!text) return CString();
    CString result(text);
    cinet_FreeWideString(text);
    return result;
}

} // namespace

CCrvInetManager::~CCrvInetManager() {
    if (m_helper) cinet_Shutdown(m_helper);
}

bool CCrvInetManager::cinet_CanContactSupport(bool& closeProgram) {
    // Only answer 1 sets closeProgram and only answer 8 means go on; any other answer leaves both
    // false.
    const int32_t answer = ::cinet_CanContactSupport(m_helper);
    closeProgram = answer == SUPPORT_CLOSE_PROGRAM;
    return answer == SUPPORT_GO_ON;
}

void CCrvInetManager::cinet_ProblemReportSetReport(const CString& path) {
    ::cinet_ProblemReportSetReport(m_helper, path.GetString());
}

// The library takes a local path, so the engine URL is turned back into one; text that is no file
// URL passes unchanged.
void CCrvInetManager::cinet_ProblemReportAddFile(const CString& fileUri) {
    ::cinet_ProblemReportAddFile(m_helper, EngineUrlToPath(fileUri).GetString());
}

void CCrvInetManager::cinet_ProblemReportSend() { ::cinet_ProblemReportSend(m_helper); }

CString CCrvInetManager::cinet_GetProductDisplayVersion(const CString& version) {
    const CString display = takeWide(::cinet_GetProductDisplayVersion(m_helper, version.GetString()));
    // An empty or missing display version falls back to the version given.
    return display.IsEmpty() ? version : display;
}

bool CCrvInetManager::HasMenuItem(int id) {
    // Only whether a text exists matters; the text is freed at once and the pointer is only
    // compared.
    char16_t* text = ::cinet_GetMenuItemsTextByMenuID(m_helper, id);
    cinet_FreeWideString(text);
    return text != nullptr;
}

CString CCrvInetManager::GetLogFolder() { return takeWide(::cinet_GetLogFolder(m_helper)); }
