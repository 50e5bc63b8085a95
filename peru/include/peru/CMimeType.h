#pragma once
// A MIME type held as its two parts, the type before the slash and the
// subtype after it, built from a text "type/subtype" or from a file
// extension (".png"). Neither part is ever null.

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {

class CMimeType : public CObject {
public:
    // Empty type and subtype.
    CMimeType();
    CMimeType(const CMimeType& other);
    // Shares the two strings as given, unchecked (a null string is kept as empty).
    CMimeType(const String& type, const String& subtype);
    // Parses "type/subtype", or looks up an extension that starts with ".".
    // Throws CException "Incomplete Mimetype: " followed by the text split
    // when it does not have exactly one slash with something after it.
    explicit CMimeType(const String& text);
    ~CMimeType() override;

    bool isEmpty() const;
    String getType() const { return m_type; }
    String getSubtype() const { return m_subtype; }
    // "type/subtype".
    String toString() const override;

private:
    String m_type;
    String m_subtype;
};

} // namespace peru
