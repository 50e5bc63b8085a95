/*
 * Writes strings to an output stream in a chosen encoding, with a byte-order mark before the first
 * write when the type asks for one. setType and setEncoding take effect only until that first
 * write. writeLine splits text into lines and ends each one with the system line separator. The
 * stream is flushed after each write when autoFlush is set, and again on destruction.
 */
#include "peru/CTextFileWriter.h"

#include <string>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/IStreamManager.h"
#include "peru/ISystem.h"
#include "peru/CStringLineTokenizerEnum.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "peru/textFileTypes.h"

namespace peru {

namespace {

const uint8_t UTF8_BOM[] = {0xEF, 0xBB, 0xBF};
const uint8_t UTF16LE_BOM[] = {0xFF, 0xFE};

[[noreturn]] void throwNotSupported(const char* what, int32_t number) {
    const std::string message =
        std::string("CTextFileWriter::write: ") + what + " not supported (" + std::to_string(number) + ")";
    throw CException(String(message.c_str()), String());
}

// No mark means the code page encoding, the two little-endian types get their own encodings, and
// every other type means UTF-8.
int32_t encodingOfType(int32_t type) {
    switch (type) {
    case BOM_NONE: return TEXT_ENCODING_CODE_PAGE;
    case BOM_UTF16LE: return TEXT_ENCODING_UTF16LE;
    case BOM_UTF32LE: return TEXT_ENCODING_UTF32LE;
    default: return TEXT_ENCODING_UTF8;
    }
}

} // namespace

// A stream given directly gets no mark and UTF-8 until setType or setEncoding changes them.
CTextFileWriter::CTextFileWriter(P<IOutStream> stream, bool autoFlush)
    : m_autoFlush(autoFlush),
      m_bomType(BOM_NONE),
      m_encoding(TEXT_ENCODING_UTF8),
      m_stream(std::move(stream)) {
    if (!m_stream) throw CInvalidArgError(u"CTextFileWriter", u"stream", this);
}

CTextFileWriter::CTextFileWriter(IURI* file, bool autoFlush)
    : CTextFileWriter(createFile(file), autoFlush) {
    // A file opened by URI starts with a UTF-8 mark and UTF-8 encoding.
    setType(BOM_UTF8);
}

P<IOutStream> CTextFileWriter::createFile(IURI* file) {
    if (!file) throw CInvalidArgError(u"CTextFileWriter", u"file");
    return getStreamManager()->createOutStream(file, 0, 2, false);
}

// A destructor must not throw: a failing flush here is dropped; callers that
// need to know call flush themselves first.
CTextFileWriter::~CTextFileWriter() {
    try {
        m_stream->flush();
    } catch (...) {
    }
}

String CTextFileWriter::getLineSeparator() {
    return getGlobalObject<ISystem>()->getLineSeparator();
}

void CTextFileWriter::writeLine(const String& text) {
    const String separator = toWCharEncoding(getLineSeparator());
    const auto* separatorUnits = static_cast<const char16_t*>(separator.getData());
    // The separator length is counted in UTF-16 units, half its byte length after conversion.
    const std::size_t separatorLength = static_cast<std::size_t>(separator->getByteLength() / 2);

    std::u16string lines;
    CStringLineTokenizerEnum tokenizer(text);
    while (tokenizer.hasMoreTokens()) {
        const String line = toWCharEncoding(tokenizer.nextToken());
        const int unitCount = line->getByteLength() / 2;
        if (unitCount > 0) {
            lines.append(static_cast<const char16_t*>(line.getData()),
                         static_cast<std::size_t>(unitCount));
        }
        // Every line gets a separator, the last one included: "a\nb" becomes "a", separator, "b",
        // separator.
        lines.append(separatorUnits, separatorLength);
    }
    // A single write call means the mark check and the auto-flush happen once for all the lines.
    write(stringFromWChar(lines.data(), static_cast<int>(lines.size())));
}

// The mark flag is set by the first write whatever the type, so that a later
// setType can neither put a mark in the middle of the text nor switch the
// encoding of a half-written file.
void CTextFileWriter::write(const String& text) {
    if (!m_bomWritten) {
        // The flag is set before writeBOM, so if writeBOM throws, later writes go out without a
        // mark.
        m_bomWritten = true;
        if (m_bomType != BOM_NONE) writeBOM();
    }
    writeEncoded(text);
    if (m_autoFlush) m_stream->flush();
}

void CTextFileWriter::flush() {
    m_stream->flush();
}

void CTextFileWriter::setType(int32_t type) {
    // Ignored after the first write, along with the encoding it would choose.
    if (m_bomWritten) return;
    m_bomType = type;
    m_encoding = encodingOfType(type);
}

void CTextFileWriter::setEncoding(int32_t encoding) {
    if (m_bomWritten) return;
    m_encoding = encoding;
}

void CTextFileWriter::writeBOM() {
    switch (m_bomType) {
    case BOM_UTF8: m_stream->write(UTF8_BOM, sizeof UTF8_BOM); return;
    case BOM_UTF16LE: m_stream->write(UTF16LE_BOM, sizeof UTF16LE_BOM); return;
    // Only UTF-8 and UTF-16LE have marks here. Another type, such as BOM_UTF32LE set through
    // setType, makes the first write throw.
    default: throwNotSupported("BOM Type", m_bomType);
    }
}

void CTextFileWriter::writeEncoded(const String& text) {
    String encoded;
    switch (m_encoding) {
    case TEXT_ENCODING_CODE_PAGE: encoded = toCPEncoding(text); break;
    case TEXT_ENCODING_LATIN1: encoded = toLatin1Encoding(text); break;
    case TEXT_ENCODING_UTF8: encoded = toUTF8Encoding(text); break;
    case TEXT_ENCODING_UTF16LE: encoded = toUTF16Encoding(text); break;
    case TEXT_ENCODING_UTF32LE: encoded = toUTF32Encoding(text); break;
    // An unknown encoding throws before any text byte is written.
    default: throwNotSupported("String encoding", m_encoding);
    }
    // The bytes of the encodings are already the file's: the UTF-16 and
    // UTF-32 encodings store little-endian units.
    const auto* bytes = static_cast<const uint8_t*>(encoded.getData());
    const int32_t byteLength = encoded->getByteLength();
    static const uint8_t noBytes = 0;
    // Null or empty output writes zero bytes from a valid address instead of passing a null
    // pointer.
    if (!bytes || byteLength <= 0) {
        m_stream->write(&noBytes, 0);
        return;
    }
    m_stream->write(bytes, byteLength);
}

} // namespace peru
