/*
 * Builds an "error" XML element stamped with its type and UTC time. It can be bound to a namespace
 * prefix so its errorcode attribute is qualified, and it takes English message children.
 */
#include "vexcda/services/CErrorXMLElement.h"

#include "vexcda/services/GetUtcTimeText.h"

CErrorXMLElement::CErrorXMLElement(const std::string& type, const std::string& prefix, const std::string& uriSuffix)
    : TiXmlElement("error"), m_prefix(prefix), m_namespaceUri(NAMESPACE_BASE + uriSuffix) {
    // Without a prefix no namespace is declared, and the error code goes into a plain "errorcode"
    // attribute.
    if (!m_prefix.empty()) SetAttribute("xmlns:" + m_prefix, m_namespaceUri);
    SetAttribute("type", type);
    SetAttribute("time", GetUtcTimeText());
}

void CErrorXMLElement::SetErrorCode(const std::string& code) {
    SetAttribute(m_prefix.empty() ? std::string("errorcode") : m_prefix + ":errorcode", code);
}

void CErrorXMLElement::AddMessage(const std::string& text) {
    TiXmlElement message("message");
    message.SetAttribute("lang", "en");
    message.LinkEndChild(new TiXmlText(text));
    // InsertEndChild copies the local element, text child included, into this element.
    InsertEndChild(message);
}
