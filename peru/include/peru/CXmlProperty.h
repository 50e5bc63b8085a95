#pragma once
// One attribute of an XML element: a name and a value kept as text. Typed
// reads parse the text on every call and answer the caller's default when it
// does not parse; typed writes format the value as text.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"

class TiXmlAttribute;

namespace peru {

class CXmlProperty : public CObject {
public:
    CXmlProperty(const String& name, const String& value);
    // Name and value decoded from the parser's UTF-8.
    explicit CXmlProperty(const TiXmlAttribute& attribute);

    virtual String getName() const;
    virtual String getValue() const;
    // The value text: a property always has one, so the default is not used.
    virtual String getString(const String& defaultValue) const;
    virtual int32_t getInt(int32_t defaultValue) const;
    virtual int64_t getInt64(int64_t defaultValue) const;
    virtual double getDouble(double defaultValue) const;
    // A decimal number counts as true above 0 and false otherwise; then the
    // words "true" and "false" in any case; anything else gives the default.
    virtual bool getBool(bool defaultValue) const;
    virtual void setValue(const String& value);
    virtual void setString(const String& value);
    virtual void setInt(int32_t value);
    // Always "." and six decimals, whatever the user's locale.
    virtual void setDouble(double value);
    // "1" or "0".
    virtual void setBool(bool value);
    virtual P<CXmlProperty> clone() const;

private:
    String m_name;
    String m_value;
};

} // namespace peru
