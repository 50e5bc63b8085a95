#pragma once
// The main program's own split of a command line given as one text: the
// text is trimmed, a token ends at the nearest double quote or blank, and a
// token that began after a double quote ends only at the next double quote.
// Tokens keep neither quote; empty tokens are dropped. On Linux the program
// gets its arguments already split (argv); this serves command lines that
// arrive as one text.

#include <string>
#include <vector>

namespace vexcda {

std::vector<std::u16string> TokenizeCommandLine(const std::u16string& commandLine);

} // namespace vexcda
