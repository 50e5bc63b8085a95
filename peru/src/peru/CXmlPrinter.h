#pragma once
// Writes a parser tree as text the way the parser's own printer does, except
// that the single text of an element keeps tab, line feed and carriage return
// as they are (see encodeXmlText).

#include <string>

#include <tinyxml.h>

namespace peru {

// Escapes the single text of an element: markup characters become entity
// references, control characters other than tab, line feed and carriage
// return become "&#xHH;", and a "&#x" reference already in the text is kept.
std::string encodeXmlText(const std::string& text);

class CXmlPrinter : public TiXmlVisitor {
public:
    CXmlPrinter(const std::string& indent, const std::string& lineBreak);

    bool VisitEnter(const TiXmlDocument& document) override;
    bool VisitExit(const TiXmlDocument& document) override;
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    bool VisitExit(const TiXmlElement& element) override;
    bool Visit(const TiXmlDeclaration& declaration) override;
    bool Visit(const TiXmlText& text) override;
    bool Visit(const TiXmlComment& comment) override;
    bool Visit(const TiXmlUnknown& unknown) override;

    const std::string& getText() const { return m_buffer; }

private:
    void writeIndent();
    void writeLineBreak();

    int m_depth = 0;
    bool m_keepControlCharacters = true;
    bool m_simpleText = false;
    std::string m_buffer;
    std::string m_indent;
    std::string m_lineBreak;
};

} // namespace peru
