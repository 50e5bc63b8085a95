#pragma once
// Windows command lines as argument lists, by the rules programs on Windows
// split them with: blanks and tabs separate arguments outside quotes; 2n
// backslashes before a quote give n backslashes and the quote toggles quoting;
// 2n+1 give n backslashes and a literal quote; other backslashes are literal;
// a doubled quote inside quotes is a literal quote.

#include <vector>

#include "peru/String.h"

namespace peru::win32 {

// A whole command line: the program name first (up to the next quote when it
// starts with one, else up to the first blank, with no backslash rules), then
// the arguments. Empty for an empty line.
std::vector<String> splitCommandLine(const String& commandLine);

// The arguments that follow the program name.
std::vector<String> splitCommandLineArguments(const String& arguments);

// The argument quoted so that splitting gives it back unchanged.
String quoteCommandLineArgument(const String& argument);

} // namespace peru::win32
