#pragma once
// A whole text, decoded once, handed out line by line. Lines end at line
// feeds; carriage returns are dropped; an empty line comes back as the null
// string.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class ITextFileReader : public virtual IBase {
public:
    virtual bool hasMoreLines() = 0;
    // Back to the first line.
    virtual void rewind() = 0;
    // The next line without its line end; past the last line CException
    // "Error readline. No more lines to read".
    virtual String readLine() = 0;
    // The lines left joined with "\n", empty lines before the first non-empty
    // one left out; the null string when nothing is left.
    virtual String readRemainingLines() = 0;
    // Lines of the whole text, wherever the cursor stands.
    virtual int32_t getLineCount() = 0;
    // The decoded text as loaded, carriage returns included.
    virtual String getText() = 0;
};

} // namespace peru
