#pragma once
// The connection to the WMI namespace ROOT\CIMV2 that runs WQL queries and
// keeps the result of its last step. On this platform the namespace is the
// framework's local provider, which answers the few classes the framework
// asks for from /sys and /proc. Never throws for WMI failures.

#include <cstdint>

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/IWmiObjectEnum.h"
#include "peru/win32/IWmiServices.h"

namespace peru::win32 {

class CWinString;

class CWmiWrapper : public CObject {
public:
    // Connects to the local provider; both locators reach the same one.
    explicit CWmiWrapper(bool administrativeLocator = false);
    // Connects to the given namespace; null is a failed connection.
    explicit CWmiWrapper(const P<IWmiServices> &services);
    ~CWmiWrapper() override;

    // WMI_E_NOT_CONNECTED without a connection, result left untouched;
    // otherwise the namespace's answer. Also kept as the last result.
    virtual HRESULT execQuery(const String &query, P<IWmiObjectEnum> &result, int32_t flags);
    virtual HRESULT setLastResult(HRESULT result);
    virtual HRESULT getLastResult();

private:
    P<IWmiServices> m_services;
    P<CWinString> m_queryLanguage;
    HRESULT m_lastResult = 0;
};

} // namespace peru::win32
