#pragma once
// Reads a whole input stream into a string, decoding by its byte-order mark
// when it has one and by the caller's default encoding (textFileTypes.h)
// otherwise, and hands the text out line by line.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/CStringLineTokenizerEnum.h"
#include "peru/IInStream.h"
#include "peru/IURI.h"
#include "peru/ITextFileReader.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/textFileTypes.h"

namespace peru {

class CTextFileReader : public CObject, public virtual ITextFileReader {
public:
    // Reads the stream to its end; its errors pass out. An unknown default
    // encoding decodes as code page.
    explicit CTextFileReader(P<IInStream> stream, int32_t defaultEncoding = TEXT_ENCODING_UTF8);
    // Opens the file through the stream manager, sharing it with readers and writers.
    explicit CTextFileReader(IURI* file, int32_t defaultEncoding = TEXT_ENCODING_UTF8);
    ~CTextFileReader() override;

    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    bool hasMoreLines() override;
    void rewind() override;
    String readLine() override;
    String readRemainingLines() override;
    int32_t getLineCount() override;
    String getText() override;

    // The byte-order-mark type at the start of the data (textFileTypes.h).
    static int32_t detectBOMType(const uint8_t* data, int32_t length);
    // The bytes a mark of that type occupies.
    static int32_t getBOMSize(int32_t type);

private:
    static P<IInStream> openFile(IURI* file);
    String m_text;
    P<IInStream> m_stream;
    P<CStringLineTokenizerEnum> m_lines;
};

} // namespace peru
