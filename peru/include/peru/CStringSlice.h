#pragma once
// A string that views a range of another string object's bytes instead of
// owning a copy; it keeps that parent alive for its whole life.

#include "peru/CString.h"

namespace peru {

class CStringSlice : public CString {
public:
    CStringSlice(const void* bytes, int byteLength, int length, ICharEncoding* encoding,
                 const IBase* parent);
    ~CStringSlice() override;

    static P<CStringSlice> create(const char* sourceFile, int sourceLine, const void* bytes,
                                  int byteLength, int length, ICharEncoding* encoding,
                                  const IBase* parent);
    // The slice of string between a and b (b may be END).
    static P<CStringSlice> slice(const CString* string, StringPos a, StringPos b);

private:
    P<IBase> m_parent;
};

} // namespace peru
