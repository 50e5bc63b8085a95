#pragma once
// The HRESULT values the WMI layer hands out and branches on.

#include <win32/types.h>

namespace peru::win32 {

inline constexpr HRESULT WMI_S_OK = 0;
// The end of an enumeration (WBEM_S_FALSE).
inline constexpr HRESULT WMI_S_FALSE = 1;
// execQuery on a wrapper without a connection.
inline constexpr HRESULT WMI_E_NOT_CONNECTED = 6;
inline constexpr HRESULT WMI_E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT WMI_E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT WMI_E_CLASS_NOT_REGISTERED = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT WMI_E_TYPE_MISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT WMI_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT WMI_E_NOT_FOUND = static_cast<HRESULT>(0x80041002u);
inline constexpr HRESULT WMI_E_INVALID_CLASS = static_cast<HRESULT>(0x80041010u);
inline constexpr HRESULT WMI_E_INVALID_QUERY = static_cast<HRESULT>(0x80041017u);
inline constexpr HRESULT WMI_E_INVALID_QUERY_TYPE = static_cast<HRESULT>(0x80041018u);

// The flags callers pass to execQuery: forward only, return immediately.
inline constexpr int32_t WMI_QUERY_FLAGS = 48;

} // namespace peru::win32
