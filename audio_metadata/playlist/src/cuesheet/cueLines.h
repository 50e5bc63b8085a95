#pragma once
// The line forms of a written cue sheet. Texts go in cleaned: a cue sheet
// has no escape, so line breaks and other control characters become spaces
// and a double quote inside a quoted value an apostrophe.

#include <string>

#include "peru/ITextFileWriter.h"
#include "peru/String.h"

namespace playlist::cuesheet {

// The growth step of the file and track lists: the framework's arrays grow
// by a fixed step, and a sheet may hold tens of thousands of tracks.
inline constexpr int LIST_GROWTH = 256;

// The text cleaned for a cue line.
std::u16string cueText(const peru::String& text);
// The cleaned text between double quotes.
std::u16string quotedCueText(const peru::String& text);
// Decimal, with a leading "0" below 10.
std::u16string cueNumber(int number);
// The value of one to five decimal digits; -1 for any other text.
int cueDecimal(const std::u16string& text);
void writeCueLine(peru::ITextFileWriter& writer, const std::u16string& line);

} // namespace playlist::cuesheet
