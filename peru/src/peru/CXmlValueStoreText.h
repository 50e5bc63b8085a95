#pragma once
// The XML store's rules for names and texts in the parser's tree: which names
// can be read back, value texts in the element layout, and the repair of
// bytes that are not UTF-8 in a document that was read.

#include <string>

#include <tinyxml.h>

namespace peru {

// A name the parser reads back: a letter, "_" or a non-ASCII byte first, then
// also digits, "-", "." and ":".
bool isReadableXmlName(const std::string& name);

// The leading text children of an element joined; false when its first child
// is not text.
bool elementText(const TiXmlElement& element, std::string& text);

// Appends the text as CDATA; "]]>" splits it into several sections.
void appendCData(TiXmlElement& element, const std::string& text);

// Turns every byte that starts no well-formed UTF-8 sequence, in every name,
// text and attribute below the node, into its Latin-1 character.
bool repairUtf8(std::string& text);
void repairTree(TiXmlNode& node);

} // namespace peru
