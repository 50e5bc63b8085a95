/*
 * Reads typed values out of WMI objects. Each getter first resets its output to a default ("",
 * 0xFFFFFFFF or -1), then reads the raw variant through getWmiProperty. A value of another type is
 * converted by trying target types in order with changeWmiVariantType.
 */
#include "peru/win32/wmiProperties.h"

#include "pathText.h"
#include "peru/win32/IWmiObject.h"
#include "peru/win32/wmiResults.h"

namespace peru::win32 {

namespace {

bool isEmptyOrNull(const WmiVariant &value) {
    return value.type == WmiVariant::EMPTY || value.type == WmiVariant::NULL_VALUE;
}

// The first of the types the value converts to; the last failure otherwise.
HRESULT convertToFirst(const WmiVariant &value, std::initializer_list<uint16_t> types, WmiVariant &converted) {
    // The result stays WMI_E_TYPE_MISMATCH only for an empty type list; otherwise the last
    // conversion's failure is returned.
    HRESULT result = WMI_E_TYPE_MISMATCH;
    for (const uint16_t type : types) {
        result = changeWmiVariantType(value, type, converted);
        if (result >= 0) return result;
    }
    return result;
}

uint64_t bitsOf(const WmiVariant &value) {
    // Unsigned variants keep their value in unsignedInteger and signed ones in integer; either is
    // returned as raw 64 bits.
    if (value.type == WmiVariant::UI4 || value.type == WmiVariant::UI8) return value.unsignedInteger;
    return static_cast<uint64_t>(value.integer);
}

} // namespace

HRESULT getWmiProperty(IWmiObject *object, const String &name, WmiVariant &value) {
    value.clear();
    if (!object || name->isEmpty()) return WMI_E_INVALIDARG;
    return object->get(name, value);
}

HRESULT getWmiString(IWmiObject *object, const String &name, String &value) {
    value = String("");
    WmiVariant raw;
    HRESULT result = getWmiProperty(object, name, raw);
    if (result < 0) return result;
    // A missing value counts as success with "", whereas the numeric getters fail with WMI_E_FAIL.
    if (isEmptyOrNull(raw)) return WMI_S_OK;
    if (raw.type != WmiVariant::BSTR && raw.type != WmiVariant::LPWSTR && raw.type != WmiVariant::LPSTR) {
        WmiVariant converted;
        result = convertToFirst(raw, {WmiVariant::BSTR, WmiVariant::LPSTR}, converted);
        // Any conversion failure is reported as WMI_E_FAIL, not as the conversion's own code.
        if (result < 0) return WMI_E_FAIL;
        raw = converted;
    }
    value = raw.type == WmiVariant::LPSTR ? fromUtf8(raw.narrowText) : fromWide(raw.wideText);
    return result;
}

HRESULT getWmiUInt32(IWmiObject *object, const String &name, uint32_t &value) {
    value = 0xFFFFFFFFu;
    WmiVariant raw;
    const HRESULT result = getWmiProperty(object, name, raw);
    if (result < 0) return result;
    if (isEmptyOrNull(raw)) return WMI_E_FAIL;
    WmiVariant converted;
    const HRESULT changed =
        convertToFirst(raw, {WmiVariant::I4, WmiVariant::I8, WmiVariant::UI4, WmiVariant::UI8}, converted);
    if (changed < 0) return changed;
    // Keeps only the low 32 bits: an I8 of 0x100000005 gives 5, and -1 gives 0xFFFFFFFF.
    value = static_cast<uint32_t>(bitsOf(converted));
    return WMI_S_OK;
}

HRESULT getWmiInt64(IWmiObject *object, const String &name, int64_t &value) {
    value = -1;
    WmiVariant raw;
    const HRESULT result = getWmiProperty(object, name, raw);
    if (result < 0) return result;
    if (isEmptyOrNull(raw)) return WMI_E_FAIL;
    WmiVariant converted;
    const HRESULT changed = convertToFirst(raw, {WmiVariant::I8, WmiVariant::UI8}, converted);
    if (changed < 0) return changed;
    // A UI8 above the int64_t maximum reads back as a negative number.
    value = static_cast<int64_t>(bitsOf(converted));
    return WMI_S_OK;
}

} // namespace peru::win32
