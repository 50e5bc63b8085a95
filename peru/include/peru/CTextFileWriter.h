#pragma once
// Writes strings to an output stream in a chosen encoding (textFileTypes.h),
// the byte-order mark of its type before the first text. The destructor
// flushes the stream.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IOutStream.h"
#include "peru/IURI.h"
#include "peru/ITextFileWriter.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CTextFileWriter : public CObject, public virtual ITextFileWriter {
public:
    // No mark, UTF-8. With autoFlush every write flushes the stream.
    CTextFileWriter(P<IOutStream> stream, bool autoFlush);
    // Creates (or truncates) the file exclusively through the stream manager;
    // UTF-8 with its byte-order mark.
    CTextFileWriter(IURI* file, bool autoFlush);
    ~CTextFileWriter() override;

    CTextFileWriter(const CTextFileWriter&) = delete;
    CTextFileWriter& operator=(const CTextFileWriter&) = delete;

    void writeLine(const String& text) override;
    void write(const String& text) override;
    void flush() override;
    void setType(int32_t type) override;

    // Chooses the encoding alone, keeping the mark type: the only way to
    // Latin-1. Numbers outside 0 to 4 make every write fail. Ignored after
    // the first write.
    void setEncoding(int32_t encoding);

    // The separator writeLine puts after every line: the system object's.
    static String getLineSeparator();

private:
    static P<IOutStream> createFile(IURI* file);
    void writeBOM();
    void writeEncoded(const String& text);

    bool m_autoFlush;
    bool m_bomWritten = false;
    int32_t m_bomType;
    int32_t m_encoding;
    P<IOutStream> m_stream;
};

} // namespace peru
