#include "CXmlValueStoreText.h"

#include <string>
#include <utility>
#include <vector>

namespace peru {

static bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The names the parser reads back: a letter, "_" or a non-ASCII byte first,
// then also digits, "-", "." and ":". Anything else would leave a file that
// can no longer be opened.
bool isReadableXmlName(const std::string& name) {
    if (name.empty()) return false;
    const auto first = static_cast<unsigned char>(name[0]);
    if (!(isAsciiLetter(first) || first == '_' || first >= 0x80)) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (!(isAsciiLetter(byte) || byte >= 0x80 || (byte >= '0' && byte <= '9') || byte == '_' ||
              byte == '-' || byte == '.' || byte == ':'))
            return false;
    }
    return true;
}

// The text of an element in the element layout: its leading text children
// joined, or false when its first child is not text.
bool elementText(const TiXmlElement& element, std::string& text) {
    const TiXmlNode* child = element.FirstChild();
    if (!child || !child->ToText()) return false;
    text.clear();
    for (; child && child->ToText(); child = child->NextSibling()) text += child->Value();
    return true;
}

// A CDATA section cannot hold "]]>", so such a text is split into several
// sections that elementText joins again.
void appendCData(TiXmlElement& element, const std::string& text) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("]]>", start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
        TiXmlText cdata(part);
        cdata.SetCDATA(true);
        element.InsertEndChild(cdata);
        if (end == std::string::npos) return;
        start = end + 2;
    }
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
static size_t utf8SequenceLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4                   ? 4
                                                                     : 0;
    if (length == 0 || at + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// A byte that starts no well-formed sequence becomes its Latin-1 character.
// The parser reads a lead byte with its continuation bytes whatever they are,
// so printing such bytes back could swallow a closing quote and leave a file
// that no longer opens.
bool repairUtf8(std::string& text) {
    std::string repaired;
    bool changed = false;
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(text[at]);
            repaired += static_cast<char>(0xC0 | (byte >> 6));
            repaired += static_cast<char>(0x80 | (byte & 0x3F));
            changed = true;
            ++at;
        } else {
            repaired.append(text, at, length);
            at += length;
        }
    }
    if (changed) text.swap(repaired);
    return changed;
}

// Repairs the attributes of an element; a name that a repair made equal to
// an earlier one is dropped, as the parser refuses repeated names.
static void repairAttributes(TiXmlElement& element) {
    std::vector<std::pair<std::string, std::string>> attributes;
    bool changed = false;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        std::string name = attribute->NameTStr();
        std::string value = attribute->ValueStr();
        changed = repairUtf8(name) | changed;
        changed = repairUtf8(value) | changed;
        attributes.emplace_back(std::move(name), std::move(value));
    }
    if (!changed) return;
    while (const TiXmlAttribute* attribute = element.FirstAttribute())
        element.RemoveAttribute(attribute->Name());
    for (const auto& [name, value] : attributes) {
        if (!element.Attribute(name.c_str())) element.SetAttribute(name, value);
    }
}

void repairTree(TiXmlNode& node) {
    std::string value = node.ValueStr();
    if (repairUtf8(value)) node.SetValue(value);
    if (TiXmlElement* element = node.ToElement()) repairAttributes(*element);
    for (TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        repairTree(*child);
}

} // namespace peru
