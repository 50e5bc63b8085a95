#pragma once
// A typed WMI property value: the empty and null values, integers of the
// widths WMI uses, a double, a boolean and wide or 8-bit text. Its type codes
// are those of an OLE VARIANT, since the property readers branch on them.

#include <cstdint>
#include <string>

#include <win32/types.h>

namespace peru::win32 {

struct WmiVariant {
    enum Type : uint16_t {
        EMPTY = 0,
        NULL_VALUE = 1,
        I4 = 3,
        R8 = 5,
        BSTR = 8,
        BOOL = 11,
        UI4 = 19,
        I8 = 20,
        UI8 = 21,
        LPSTR = 30,
        LPWSTR = 31,
    };

    uint16_t type = EMPTY;
    // I4, I8 and BOOL (−1 true, 0 false).
    int64_t integer = 0;
    // UI4 and UI8.
    uint64_t unsignedInteger = 0;
    double real = 0.0;
    // BSTR and LPWSTR.
    std::u16string wideText;
    // LPSTR, UTF-8 as the code page of this platform.
    std::string narrowText;

    static WmiVariant null();
    static WmiVariant fromText(const std::u16string &text);
    static WmiVariant fromInt32(int32_t value);
    static WmiVariant fromInt64(int64_t value);
    static WmiVariant fromUInt32(uint32_t value);
    static WmiVariant fromUInt64(uint64_t value);
    static WmiVariant fromDouble(double value);
    static WmiVariant fromBool(bool value);
    void clear() { *this = WmiVariant(); }
};

// The value converted to another type as VariantChangeType does: numbers
// and booleans to decimal text, decimal text to numbers (with a range
// check), numbers between widths. WMI_S_OK, WMI_E_TYPE_MISMATCH or
// WMI_E_OVERFLOW; the target is set only on success.
HRESULT changeWmiVariantType(const WmiVariant &source, uint16_t targetType, WmiVariant &target);

} // namespace peru::win32
