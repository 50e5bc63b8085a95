#pragma once
// The element work of the XML playlists over the framework's XML nodes:
// finding element children by exact name, making elements, and printing a
// format's document.

#include <string>
#include <vector>

#include "peru/CXmlNode.h"
#include "peru/P.h"

namespace playlist {

// The element children of the parent, in order.
std::vector<peru::P<peru::CXmlNode>> childElements(const peru::CXmlNode& parent);
// The first element child of exactly that name, or null.
peru::P<peru::CXmlNode> firstChildElement(const peru::CXmlNode& parent, const char* name);
// The element children from the first one of that name to the last.
std::vector<peru::P<peru::CXmlNode>> elementsFrom(const peru::CXmlNode& parent, const char* name);
peru::P<peru::CXmlNode> newElement(const char* name);

// The document as UTF-8 without byte-order mark, tab-indented with "\n" line
// breaks, after the prologue (declaration lines, each with its "\n").
std::string printDocument(const peru::P<peru::CXmlNode>& root, const char* prologue);

} // namespace playlist
