/*
 * Serialises a parsed XML tree into an in-memory string as a tree visitor. Each element visit
 * appends its start tag and attributes at the current depth, its children are visited in between,
 * and the exit call appends the matching end tag. An element whose only child is a non-CDATA text
 * is printed on one line, and a shared flag tells the text and exit visits to skip indent and line
 * breaks. Such single texts are escaped by encodeXmlText and other texts by the parser's own
 * encoder; getText returns the accumulated buffer.
 */
#include "CXmlPrinter.h"

#include <cstdio>

namespace peru {

// Walks byte by byte so each control byte is replaced on its own; for example "a<b" gives
// "a&lt;b", byte 0x01 gives "&#x01;", and bytes of 0x80 and above are copied unchanged.
std::string encodeXmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 && c != '\t' && c != '\n' && c != '\r') {
            char reference[8];
            // Six characters plus the terminating zero fit the eight-byte buffer, because c is
            // below 32 and so always prints as two hex digits.
            std::snprintf(reference, sizeof reference, "&#x%02X;", c);
            out += reference;
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '\'') {
            out += "&apos;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&' && i + 2 < length && text[i + 1] == '#' && text[i + 2] == 'x') {
            // A character reference the caller wrote: kept up to its ';'.
            size_t last = text.find(';', i);
            // Without a ';' the rest of the text is copied as it stands, so "&#x4" at the very end
            // stays "&#x4".
            if (last == std::string::npos) last = length - 1;
            out.append(text, i, last - i + 1);
            // The loop's increment then moves past the ';'.
            i = last;
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

CXmlPrinter::CXmlPrinter(const std::string& indent, const std::string& lineBreak)
    : m_indent(indent), m_lineBreak(lineBreak) {}

void CXmlPrinter::writeIndent() {
    // Depth counts the open elements, so nothing is indented at the top level.
    for (int i = 0; i < m_depth; ++i) m_buffer += m_indent;
}

void CXmlPrinter::writeLineBreak() { m_buffer += m_lineBreak; }

bool CXmlPrinter::VisitEnter(const TiXmlDocument&) { return true; }

bool CXmlPrinter::VisitExit(const TiXmlDocument&) { return true; }

bool CXmlPrinter::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) {
    writeIndent();
    m_buffer += "<";
    m_buffer += element.Value();
    for (const TiXmlAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        m_buffer += " ";
        // Each attribute prints its own name and quoted value straight into the buffer.
        attribute->Print(nullptr, 0, &m_buffer);
    }
    const TiXmlNode* first = element.FirstChild();
    // A childless element closes itself; VisitExit checks FirstChild again so that it writes no
    // end tag for it.
    if (!first) {
        m_buffer += " />";
        writeLineBreak();
    } else {
        m_buffer += ">";
        // With a lone plain text child the line break is withheld, so the text and the end tag
        // follow on the same line; a CDATA child or several children get their own lines.
        if (first->ToText() && element.LastChild() == first && !first->ToText()->CDATA())
            m_simpleText = true;
        else
            writeLineBreak();
    }
    // Raised only after the start tag, so the tag itself sits at its parent's indent.
    ++m_depth;
    return true;
}

bool CXmlPrinter::VisitExit(const TiXmlElement& element) {
    // Lowered first so the end tag lines up with its start tag.
    --m_depth;
    if (!element.FirstChild()) return true;
    // The flag set by VisitEnter is cleared here, after its text was written, so the next sibling
    // prints normally.
    if (m_simpleText)
        m_simpleText = false;
    else
        writeIndent();
    m_buffer += "</";
    m_buffer += element.Value();
    m_buffer += ">";
    writeLineBreak();
    return true;
}

bool CXmlPrinter::Visit(const TiXmlText& text) {
    // CDATA is written unescaped on its own line, as its section allows.
    if (text.CDATA()) {
        writeIndent();
        m_buffer += "<![CDATA[";
        m_buffer += text.Value();
        m_buffer += "]]>";
        writeLineBreak();
        return true;
    }
    std::string escaped;
    if (m_simpleText) {
        // Only the inline text can keep tab, line feed and carriage return; texts among other
        // children go through the parser's encoder below.
        if (m_keepControlCharacters)
            escaped = encodeXmlText(text.ValueStr());
        else
            TiXmlBase::EncodeString(text.ValueStr(), &escaped);
        m_buffer += escaped;
        return true;
    }
    writeIndent();
    TiXmlBase::EncodeString(text.ValueStr(), &escaped);
    m_buffer += escaped;
    writeLineBreak();
    return true;
}

bool CXmlPrinter::Visit(const TiXmlDeclaration& declaration) {
    writeIndent();
    declaration.Print(nullptr, 0, &m_buffer);
    writeLineBreak();
    return true;
}

bool CXmlPrinter::Visit(const TiXmlComment& comment) {
    writeIndent();
    m_buffer += "<!--";
    m_buffer += comment.Value();
    m_buffer += "-->";
    writeLineBreak();
    return true;
}

bool CXmlPrinter::Visit(const TiXmlUnknown& unknown) {
    writeIndent();
    m_buffer += "<";
    m_buffer += unknown.Value();
    m_buffer += ">";
    writeLineBreak();
    return true;
}

} // namespace peru
