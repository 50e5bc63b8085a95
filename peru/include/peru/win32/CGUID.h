#pragma once
// A GUID value: random from the system's generator, or parsed from the
// 36-character form, with or without braces.

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/win32/IWin32GUID.h"

namespace peru::win32 {

class CGUID : public CObject, public virtual IWin32GUID {
public:
    // A new random GUID.
    CGUID();
    // Throws CException "Error create GUID" (title "OS Error") when the text
    // is not a GUID.
    explicit CGUID(const String& text);

    String toString() const override;
    bool equals(const P<IGUID>& other) const override;
    P<IGUID> tryParse(const String& text) const override;
    GUID getGUID() const override { return m_guid; }

private:
    GUID m_guid{};
};

} // namespace peru::win32
