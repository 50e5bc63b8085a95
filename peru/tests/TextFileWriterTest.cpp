// CTextFileWriter: marks and encodings of each type, the error texts,
// line writing, flushing, and every code point through writer and reader.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CObject.h"
#include "peru/CStreamClosedError.h"
#include "peru/CTextFileReader.h"
#include "peru/CTextFileWriter.h"
#include "peru/CURI.h"
#include "peru/ISystem.h"
#include "peru/getGlobalObject.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "textFileTestSupport.h"

namespace peru::test {
namespace {

struct WriterOnMemory {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    P<CTextFileWriter> writer =
        createObject<CTextFileWriter>(__FILE__, __LINE__, P<IOutStream>(stream), false);
    Bytes bytes() { return bytesOf(stream.get()); }
};

void expectWriteError(ITextFileWriter* writer, const String& text, const char* message) {
    try {
        writer->write(text);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_TRUE(error.getMessage() == String(message));
    }
}

// Without setType or setEncoding the writer adds no mark and encodes as UTF-8, so the stream holds
// exactly the encoded text.
TEST(TextFileWriterTest, StreamWriterWritesUTF8WithoutMark) {
    WriterOnMemory target;
    target.writer->write(u"A\u00E9");
    EXPECT_EQ(target.bytes(), (Bytes{0x41, 0xC3, 0xA9}));
}

struct TypeCase {
    int32_t type;
    Bytes bytes;  // after writing "Aé"
};

// The type set before the first write chooses both the mark that goes out first and the encoding
// of the text after it; BOM_NONE gives the same bytes as a writer left at its defaults.
TEST(TextFileWriterTest, TypeChoosesMarkAndEncoding) {
    const TypeCase cases[] = {
        {BOM_NONE, {0x41, 0xC3, 0xA9}},
        {BOM_UTF8, {0xEF, 0xBB, 0xBF, 0x41, 0xC3, 0xA9}},
        {BOM_UTF16LE, {0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        WriterOnMemory target;
        target.writer->setType(c.type);
        target.writer->write(u"A\u00E9");
        EXPECT_EQ(target.bytes(), c.bytes);
    }
}

struct UnsupportedTypeCase {
    int32_t type;
    const char* message;
    Bytes bytesOfSecondWrite;  // "A" in the type's encoding
};

// For each of these types the first write throws with the type number in its message and leaves
// the stream empty; the second write then succeeds without any mark, in the encoding
// bytesOfSecondWrite records, which is four bytes per "A" only for BOM_UTF32LE.
TEST(TextFileWriterTest, UnsupportedMarkFailsTheFirstWriteOnly) {
    const UnsupportedTypeCase cases[] = {
        {BOM_UTF16BE, "CTextFileWriter::write: BOM Type not supported (2)", {0x41}},
        {BOM_UTF32BE, "CTextFileWriter::write: BOM Type not supported (4)", {0x41}},
        {BOM_UTF32LE, "CTextFileWriter::write: BOM Type not supported (5)", {0x41, 0x00, 0x00, 0x00}},
        {BOM_GB18030, "CTextFileWriter::write: BOM Type not supported (11)", {0x41}},
        {-3, "CTextFileWriter::write: BOM Type not supported (-3)", {0x41}},
    };
    for (const UnsupportedTypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        WriterOnMemory target;
        target.writer->setType(c.type);
        expectWriteError(target.writer.get(), "A", c.message);
        EXPECT_TRUE(target.bytes().empty());
        target.writer->write("A");
        EXPECT_EQ(target.bytes(), c.bytesOfSecondWrite);
    }
}

// An encoding number the writer does not know fails every write, not only the first, and nothing
// reaches the stream; the message embeds the number, so it is rebuilt with std::to_string for each
// of 5, -1 and 1000.
TEST(TextFileWriterTest, UnsupportedEncodingFailsEveryWrite) {
    for (int32_t encoding : {5, -1, 1000}) {
        SCOPED_TRACE(encoding);
        WriterOnMemory target;
        target.writer->setEncoding(encoding);
        const std::string message =
            "CTextFileWriter::write: String encoding not supported (" + std::to_string(encoding) + ")";
        expectWriteError(target.writer.get(), "A", message.c_str());
        expectWriteError(target.writer.get(), "B", message.c_str());
        EXPECT_TRUE(target.bytes().empty());
    }
}

// The mark goes out before the encoding is checked: with BOM_UTF8 and encoding 9 the write throws,
// yet the three mark bytes are already in the stream.
TEST(TextFileWriterTest, UnsupportedEncodingAfterTheMarkKeepsTheMark) {
    WriterOnMemory target;
    target.writer->setType(BOM_UTF8);
    target.writer->setEncoding(9);
    expectWriteError(target.writer.get(), "A", "CTextFileWriter::write: String encoding not supported (9)");
    EXPECT_EQ(target.bytes(), (Bytes{0xEF, 0xBB, 0xBF}));
}

// The first write fixes type and encoding: the later setType and setEncoding calls leave "B" in
// the same two-byte form after the single mark. A writer whose first write had no mark never adds
// one afterwards.
TEST(TextFileWriterTest, MarkIsWrittenOnceAndTypeIsFixedByTheFirstWrite) {
    WriterOnMemory target;
    target.writer->setType(BOM_UTF16LE);
    target.writer->write("A");
    target.writer->setType(BOM_UTF8);
    target.writer->setEncoding(TEXT_ENCODING_LATIN1);
    target.writer->write("B");
    EXPECT_EQ(target.bytes(), (Bytes{0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}));

    WriterOnMemory unmarked;
    unmarked.writer->write("A");
    unmarked.writer->setType(BOM_UTF8);
    unmarked.writer->write("B");
    EXPECT_EQ(unmarked.bytes(), (Bytes{0x41, 0x42}));
}

// Neither the null String nor the empty one writes text bytes, but the first of them still sets
// off the mark, which appears only once.
TEST(TextFileWriterTest, EmptyAndNullTextsWriteOnlyTheMark) {
    WriterOnMemory target;
    target.writer->setType(BOM_UTF8);
    target.writer->write(String(null));
    target.writer->write("");
    EXPECT_EQ(target.bytes(), (Bytes{0xEF, 0xBB, 0xBF}));
}

// setEncoding alone changes the text bytes and adds no mark; TEXT_ENCODING_CODE_PAGE is expected
// to give the same bytes as TEXT_ENCODING_UTF8.
TEST(TextFileWriterTest, EncodingsWriteTheirBytes) {
    struct Case {
        int32_t encoding;
        Bytes bytes;  // of "é€"; Latin-1 only "é"
        const char16_t* text;
    };
    const Case cases[] = {
        {TEXT_ENCODING_CODE_PAGE, {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"\u00E9\u20AC"},
        {TEXT_ENCODING_LATIN1, {0xE9}, u"\u00E9"},
        {TEXT_ENCODING_UTF8, {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"\u00E9\u20AC"},
        {TEXT_ENCODING_UTF16LE, {0xE9, 0x00, 0xAC, 0x20}, u"\u00E9\u20AC"},
        {TEXT_ENCODING_UTF32LE, {0xE9, 0x00, 0x00, 0x00, 0xAC, 0x20, 0x00, 0x00}, u"\u00E9\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        WriterOnMemory target;
        target.writer->setEncoding(c.encoding);
        target.writer->write(String(c.text));
        EXPECT_EQ(target.bytes(), c.bytes);
    }
}

// text is handed to writeLine, and written is the exact byte output expected from it.
struct LineCase {
    const char* text;
    const char* written;
};

// The separator is the system object's, "\r\n" as on the system the files
// are exchanged with.
TEST(TextFileWriterTest, WriteLineEndsEveryLineWithTheSystemSeparator) {
    // Every expected output in the table hard-codes "\r\n", so both asserts stop the test first if
    // the separator is anything else.
    ASSERT_TRUE(CTextFileWriter::getLineSeparator() == getGlobalObject<ISystem>()->getLineSeparator());
    ASSERT_TRUE(CTextFileWriter::getLineSeparator() == String("\r\n"));
    // As the table shows, writeLine takes each "\n" as a line end and a "\r" just before it as
    // part of that end, drops any other "\r", and appends the separator after text that does not
    // already end a line; "a\rb" becomes "ab\r\n", while "" or a lone "\r" writes nothing.
    const LineCase cases[] = {
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\n", "a\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
        {"a\rb", "ab\r\n"},
        {"\r", ""},
        {"", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.text);
        WriterOnMemory target;
        target.writer->writeLine(c.text);
        // c.written is a C string; going through std::string gives the iterators that Bytes is
        // built from.
        const std::string written(c.written);
        EXPECT_EQ(target.bytes(), Bytes(written.begin(), written.end()));
    }
}

// writeLine takes the same mark and encoding path as write: the null line writes only the mark,
// then the code point above U+FFFF takes two UTF-16 units and the "\r\n" already ending the text
// is not doubled.
TEST(TextFileWriterTest, WriteLineGoesThroughMarkAndEncoding) {
    WriterOnMemory target;
    target.writer->setType(BOM_UTF16LE);
    target.writer->writeLine(String(null));
    target.writer->writeLine(u"\U0001F600\r\n");
    EXPECT_EQ(target.bytes(), (Bytes{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0x00, 0x0A, 0x00}));
}

// Counts flushes and keeps nothing.
class CFlushCountingStream : public CObject, public virtual IOutStream {
public:
    int flushes = 0;
    int writes = 0;
    int64_t getPosition() override { return 0; }
    int64_t getSize() override { return 0; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    // Only counts calls and drops the data, so writes tells how many stream writes each writer
    // call produced.
    void write(const void*, int32_t) override { ++writes; }
    // Reports every byte as accepted without counting anything.
    int32_t writeSome(const void*, int32_t count) override { return count; }
    void flush() override { ++flushes; }
};

// Each write or writeLine call reaches the stream as one write, even "b\nc" spanning two lines, so
// writes is 2. Auto flush adds one flush per call, the explicit flush adds one, and destroying the
// writer at the end of the block adds a last one: 0, 1, 2 without auto flush and 2, 3, 4 with it.
TEST(TextFileWriterTest, AutoFlushFlushesEveryWriteAndDestructionFlushes) {
    for (bool autoFlush : {false, true}) {
        SCOPED_TRACE(autoFlush);
        P<CFlushCountingStream> stream = createObject<CFlushCountingStream>(__FILE__, __LINE__);
        {
            P<CTextFileWriter> writer =
                createObject<CTextFileWriter>(__FILE__, __LINE__, P<IOutStream>(stream), autoFlush);
            writer->write("a");
            writer->writeLine("b\nc");
            EXPECT_EQ(stream->writes, 2);
            EXPECT_EQ(stream->flushes, autoFlush ? 2 : 0);
            writer->flush();
            EXPECT_EQ(stream->flushes, autoFlush ? 3 : 1);
        }
        EXPECT_EQ(stream->flushes, autoFlush ? 4 : 2);
    }
}

// Closing the stream underneath the writer makes both write and writeLine throw
// CStreamClosedError. Setting writer to null then destroys it, and that destruction must not throw
// for the test to finish.
TEST(TextFileWriterTest, StreamErrorsReachTheCallerAndDestructionSurvivesThem) {
    WriterOnMemory target;
    target.stream->close();
    EXPECT_THROW(target.writer->write("A"), CStreamClosedError);
    EXPECT_THROW(target.writer->writeLine("A"), CStreamClosedError);
    target.writer = nullptr;
}

TEST(TextFileWriterTest, NullStreamIsAnInvalidArgument) {
    // The writer rejects a null out stream at construction rather than at the first write.
    EXPECT_THROW(createObject<CTextFileWriter>(__FILE__, __LINE__, P<IOutStream>(), false), CInvalidArgError);
}

// Every code point through writer and reader, in chunks, for each encoding
// with and without a mark; the reader's default encoding disagrees with the
// mark where there is one. Each chunk starts with "A", so that the UTF-16
// mark is never followed by U+0000 (FF FE 00 00 is the UTF-32 mark).
struct RoundTripCase {
    const char* name;
    int32_t type;
    int32_t encoding;  // -1: the one the type chooses
    // Encoding the reader falls back on when it finds no mark.
    int32_t readerDefault;
    Bytes mark;
    // Highest code point put through; Latin-1 stops at 0xFF.
    uint32_t lastCodePoint;
};

TEST(TextFileWriterTest, EveryCodePointRoundTripsThroughWriterAndReader) {
    const RoundTripCase cases[] = {
        {"code page", BOM_NONE, -1, TEXT_ENCODING_CODE_PAGE, {}, 0x10FFFF},
        {"Latin-1", BOM_NONE, TEXT_ENCODING_LATIN1, TEXT_ENCODING_LATIN1, {}, 0xFF},
        {"UTF-8", BOM_NONE, TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF8, {}, 0x10FFFF},
        {"UTF-8 marked", BOM_UTF8, -1, TEXT_ENCODING_LATIN1, {0xEF, 0xBB, 0xBF}, 0x10FFFF},
        {"UTF-16", BOM_NONE, TEXT_ENCODING_UTF16LE, TEXT_ENCODING_UTF16LE, {}, 0x10FFFF},
        {"UTF-16 marked", BOM_UTF16LE, -1, TEXT_ENCODING_CODE_PAGE, {0xFF, 0xFE}, 0x10FFFF},
        {"UTF-32", BOM_NONE, TEXT_ENCODING_UTF32LE, TEXT_ENCODING_UTF32LE, {}, 0x10FFFF},
    };
    // Over the range up to 0x10FFFF this gives 34 chunks of up to 0x8000 code points, each checked
    // with a new writer and reader; Latin-1 needs just one chunk.
    constexpr uint32_t chunkSize = 0x8000;
    for (const RoundTripCase& c : cases) {
        for (uint32_t first = 0; first <= c.lastCodePoint; first += chunkSize) {
            std::vector<uint32_t> chunk{U'A'};
            for (uint32_t code = first; code < first + chunkSize && code <= c.lastCodePoint; ++code) {
                // Surrogate code points are left out, since they are not scalar values and cannot
                // be encoded on their own.
                if (code < 0xD800 || code > 0xDFFF) chunk.push_back(code);
            }
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(first));
            WriterOnMemory target;
            target.writer->setType(c.type);
            if (c.encoding >= 0) target.writer->setEncoding(c.encoding);
            target.writer->write(stringOf(chunk));
            const Bytes written = target.bytes();
            ASSERT_GE(written.size(), c.mark.size());
            // The written bytes must open with exactly the case's mark, and nothing is expected
            // where mark is empty.
            ASSERT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(c.mark.size())), c.mark);
            // The reader reads the same memory stream from its start, so in the marked cases it
            // must find the mark itself, because readerDefault names another encoding.
            target.stream->seekFromBegin(0);
            P<CTextFileReader> reader = createObject<CTextFileReader>(
                __FILE__, __LINE__, P<IInStream>(target.stream), c.readerDefault);
            // The comparison includes the leading "A", so a lost or doubled first character fails
            // too.
            ASSERT_EQ(codePointsOf(reader->getText()), chunk);
        }
    }
}

} // namespace
} // namespace peru::test

namespace peru {
namespace {

// Through the stream manager: the writer creates the file with a UTF-8 mark,
// the reader opens it again and finds the lines.
TEST(TextFileURITest, WriterAndReaderOpenFilesThroughTheStreamManager) {
    // mkdtemp overwrites the XXXXXX in place, so the template must be a writable array rather than
    // a literal.
    char folder[] = "/tmp/peru-textfile-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/lines.txt";
    const String uriText = stringFromUTF8(("file://" + path).c_str());
    P<CURI> uri = createURI(__FILE__, __LINE__, uriText);
    {
        // No setType is called here; the mark checked below comes from opening by URI. Leaving the
        // block destroys the writer before the reader opens the file.
        P<CTextFileWriter> writer = createObject<CTextFileWriter>(__FILE__, __LINE__, uri.get(), false);
        writer->writeLine(String(u"gr\u00FC\u00DFe"));
        writer->writeLine(String("second"));
    }
    {
        // With a Latin-1 default the UTF-8 bytes of "ü" and "ß" would come back as other
        // characters, so matching lines show the reader went by the mark.
        P<CTextFileReader> reader = createObject<CTextFileReader>(__FILE__, __LINE__, uri.get(), TEXT_ENCODING_LATIN1);
        EXPECT_TRUE(reader->readLine() == String(u"gr\u00FC\u00DFe"));
        EXPECT_TRUE(reader->readLine() == String("second"));
    }
    // The mark is checked on the raw file bytes, apart from anything the reader does.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    unsigned char mark[3] = {};
    EXPECT_EQ(3u, std::fread(mark, 1, 3, file));
    std::fclose(file);
    EXPECT_EQ(0xEF, mark[0]);
    EXPECT_EQ(0xBB, mark[1]);
    EXPECT_EQ(0xBF, mark[2]);
    // The file goes before the folder, since rmdir only removes an empty directory.
    std::remove(path.c_str());
    rmdir(folder);
    // A null URI is rejected at construction with CInvalidArgError.
    EXPECT_THROW(createObject<CTextFileReader>(__FILE__, __LINE__, static_cast<IURI*>(nullptr), TEXT_ENCODING_UTF8),
                 CInvalidArgError);
}

} // namespace
} // namespace peru
