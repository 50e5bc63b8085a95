/*
 * Sends WQL queries to an IWmiServices implementation and remembers the result code of the last
 * call. The bool constructor wires in the local CWmiProvider. A null service makes the initial
 * result WMI_E_CLASS_NOT_REGISTERED, and every later query then returns WMI_E_NOT_CONNECTED.
 */
#include "peru/win32/CWmiWrapper.h"

#include "pathText.h"
#include "peru/createObject.h"
#include "peru/win32/CWinString.h"
#include "peru/win32/CWmiProvider.h"
#include "peru/win32/wmiResults.h"

namespace peru::win32 {

CWmiWrapper::CWmiWrapper(bool) : CWmiWrapper(P<IWmiServices>(createObject<CWmiProvider>(__FILE__, __LINE__))) {}

CWmiWrapper::CWmiWrapper(const P<IWmiServices> &services)
    : m_services(services), m_queryLanguage(createObject<CWinString>(__FILE__, __LINE__, u"WQL")),
      m_lastResult(services ? WMI_S_OK : WMI_E_CLASS_NOT_REGISTERED) {}

CWmiWrapper::~CWmiWrapper() = default;

HRESULT CWmiWrapper::execQuery(const String &query, P<IWmiObjectEnum> &result, int32_t flags) {
    if (!m_services) return setLastResult(WMI_E_NOT_CONNECTED);
    // The stored "WQL" text is converted again on each call and passed as the query language.
    return setLastResult(m_services->execQuery(fromWide(m_queryLanguage->text()), query, flags, result));
}

// Returns its argument, so a caller can record a code and return it in one expression.
HRESULT CWmiWrapper::setLastResult(HRESULT result) {
    m_lastResult = result;
    return result;
}

HRESULT CWmiWrapper::getLastResult() { return m_lastResult; }

} // namespace peru::win32
