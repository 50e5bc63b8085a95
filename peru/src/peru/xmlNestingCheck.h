#pragma once
// A bound on element nesting checked before the XML parser runs: the parser
// recurses once per nesting level while it reads, copies, prints and frees a
// tree, so text nested without limit would exhaust the stack.

#include <cstddef>

namespace peru {

// Walks zero-terminated UTF-8 text the way the parser reads it and answers
// false when elements nest deeper than maxDepth; *offset is then the byte
// offset of the element start that goes too deep. Where the parser would stop
// on an error, every element start still ahead is counted as one more level,
// so the bound holds however the rest of the text is read.
bool checkXmlNesting(const char* text, int maxDepth, size_t* offset);

} // namespace peru
