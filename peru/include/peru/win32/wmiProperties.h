#pragma once
// Typed reads of a property of a WMI instance, with the defaults and the
// conversions callers rely on: text "", uint32 0xFFFFFFFF, int64 −1 when the
// property cannot be read.

#include <cstdint>

#include <win32/types.h>

#include "peru/String.h"
#include "peru/win32/WmiVariant.h"

namespace peru::win32 {

class IWmiObject;

// The raw value (cleared first) and the result of the instance's get; a null
// instance gives WMI_E_INVALIDARG.
HRESULT getWmiProperty(IWmiObject *object, const String &name, WmiVariant &value);
// "" first; the empty and null values give "" with WMI_S_OK; other types are
// converted to text, and a value that cannot be converted gives WMI_E_FAIL.
HRESULT getWmiString(IWmiObject *object, const String &name, String &value);
// 0xFFFFFFFF first; the empty and null values give WMI_E_FAIL; otherwise the
// low 32 bits of the value converted to a 32- or 64-bit integer.
HRESULT getWmiUInt32(IWmiObject *object, const String &name, uint32_t &value);
// −1 first; as getWmiUInt32 with 64-bit integers.
HRESULT getWmiInt64(IWmiObject *object, const String &name, int64_t &value);

} // namespace peru::win32
