#pragma once
// Writes strings to an output stream in the writer's encoding, preceded by
// its byte-order mark on the first write.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class ITextFileWriter : public virtual IBase {
public:
    // Writes every line of the text (carriage returns dropped, lines cut at
    // line feeds) followed by the system's line separator, in one write.
    virtual void writeLine(const String& text) = 0;
    // Writes the text unchanged.
    virtual void write(const String& text) = 0;
    virtual void flush() = 0;
    // The byte-order-mark type, and with it the encoding: 0 code page, 3
    // UTF-16LE, 5 UTF-32LE, any other UTF-8. Ignored after the first write.
    virtual void setType(int32_t type) = 0;
};

} // namespace peru
