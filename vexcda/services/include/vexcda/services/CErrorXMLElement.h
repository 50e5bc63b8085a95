#pragma once
// The "error" element with which the application's errors describe
// themselves in reports: the error's type, its creation time, an error code
// in the creator's namespace and English messages. The namespace is declared
// on the element itself ("xmlns:<prefix>"), so it holds wherever the
// element is copied.

#include <string>

#include <tinyxml.h>

class CErrorXMLElement : public TiXmlElement {
public:
    // The report format's namespace; the creator's suffix follows it.
    static constexpr const char* NAMESPACE_BASE = "urn:corvane:olvera23:problem-report:";

    CErrorXMLElement(const std::string& type, const std::string& prefix, const std::string& uriSuffix);

    // "<prefix>:errorcode" = code.
    void SetErrorCode(const std::string& code);
    // A "message" child with "lang" = "en" and the text.
    void AddMessage(const std::string& text);

    const std::string& GetPrefix() const { return m_prefix; }
    const std::string& GetNamespaceUri() const { return m_namespaceUri; }

private:
    std::string m_prefix;
    std::string m_namespaceUri;
};
