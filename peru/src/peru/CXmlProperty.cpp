/*
 * Holds one name and value pair as wide strings, made either from given strings or from a parsed
 * attribute whose UTF-8 name and value are converted. The typed getters parse the stored text and
 * return the caller's default when parsing throws a CException. The typed setters replace the text
 * with a formatted number, so every value is kept only as text.
 */
#include "peru/CXmlProperty.h"

#include <tinyxml.h>

#include "peru/CException.h"
#include "peru/CStringFormat.h"
#include "peru/createObject.h"
#include "peru/floatConversion.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"

namespace peru {

CXmlProperty::CXmlProperty(const String& name, const String& value)
    : m_name(name), m_value(value) {}

CXmlProperty::CXmlProperty(const TiXmlAttribute& attribute)
    : m_name(wcharStringFromUTF8(attribute.Name())),
      m_value(wcharStringFromUTF8(attribute.Value())) {}

String CXmlProperty::getName() const { return m_name; }

String CXmlProperty::getValue() const { return m_value; }

// The default is ignored: the stored text is returned even when it is empty.
String CXmlProperty::getString(const String&) const { return m_value; }

int32_t CXmlProperty::getInt(int32_t defaultValue) const {
    try {
        return parseInt(m_value, 10);
    } catch (const CException&) {
        return defaultValue;
    }
}

int64_t CXmlProperty::getInt64(int64_t defaultValue) const {
    try {
        return parseInt64(m_value, 10);
    } catch (const CException&) {
        return defaultValue;
    }
}

double CXmlProperty::getDouble(double defaultValue) const {
    try {
        return parseDouble(m_value);
    } catch (const CException&) {
        return defaultValue;
    }
}

// A decimal number decides first, so "-1" and "0" give false and "5" gives true; otherwise "true"
// or "false" in any letter case, and anything else, such as "yes", gives the default.
bool CXmlProperty::getBool(bool defaultValue) const {
    try {
        return parseInt(m_value, 10) > 0;
    } catch (const CException&) {
    }
    if (m_value->equalsIgnoreCase("true", 0, -1)) return true;
    if (m_value->equalsIgnoreCase("false", 0, -1)) return false;
    return defaultValue;
}

void CXmlProperty::setValue(const String& value) { setString(value); }

void CXmlProperty::setString(const String& value) { m_value = value; }

void CXmlProperty::setInt(int32_t value) {
    m_value = CStringFormat(String("%d")).push(value).getText();
}

void CXmlProperty::setDouble(double value) {
    CStringFormat format(String("%f"));
    format.doDouble(value);
    m_value = format.getText();
}

// Stored as "1" or "0", which getBool reads through its number branch.
void CXmlProperty::setBool(bool value) { setInt(value ? 1 : 0); }

// Builds a new property from the current name and value.
P<CXmlProperty> CXmlProperty::clone() const {
    return createObject<CXmlProperty>(__FILE__, __LINE__, m_name, m_value);
}

} // namespace peru
