#include "peru/win32/CHResultException.h"

#include <cstdio>

#include "peru/stringConv.h"
#include "peru/win32/win32Errors.h"

namespace peru::win32 {

namespace {

String describe(HRESULT result) {
    const uint32_t value = static_cast<uint32_t>(result);
    char head[32];
    std::snprintf(head, sizeof head, "HRESULT(0x%x)", value);
    // A failure of the Win32 facility carries a Windows error code.
    if ((value >> 16) == 0x8007) {
        const String text = findSystemErrorText(value & 0xFFFF);
        if (!text->isNull()) return stringFromUTF8(head) + " - " + text;
    }
    return stringFromUTF8(head);
}

} // namespace

CHResultException::CHResultException(HRESULT result)
    : CException(describe(result), "HRESULT Exception") {}

} // namespace peru::win32
