/*
 * Test pictures are built as byte vectors and handed to the code under test either through a
 * CMemoryIOStream or through CPlainInStream, which only moves forward. CRawImageLoader decodes one
 * magic's variant of the format. For every call, it pushes a line naming itself into a log vector
 * that the test owns, so a test can check which loaders were asked, in what order and at what
 * stream position. rawLoader builds such a loader from plain texts. textsOf reads a string
 * enumeration, such as a loader's extensions, back as UTF-8 texts for comparison.
 */
#pragma once
// A tiny picture format for the manager tests ("RAW4", width and height as
// 32-bit little-endian numbers, then RGBA bytes), a loader of it that records
// what it is asked, and streams the tests feed it.

#include <cstdint>
#include <string>
#include <vector>

#include <algorithm>

#include "peru/CArray.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/CURI.h"
#include "peru/cast.h"
#include "peru/gui/IImageLoader.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {

// The magic is written as given, then width and height low byte first, so a width of 258 becomes
// 02 01 00 00. Pixels are appended without checking their count against width × height × 4, so a
// short or long pixel list gives a file whose size disagrees with its header.
inline std::vector<uint8_t> rawImageBytes(const std::string& magic, uint32_t width, uint32_t height,
                                          const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes(magic.begin(), magic.end());
    for (uint32_t value : {width, height})
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

inline P<IURI> uriOf(const char* text) { return createObject<CURI>(__FILE__, __LINE__, String(text)); }

// An empty vector hands the memory block a null data pointer rather than the address of an empty
// buffer.
inline P<CMemoryIOStream> memoryStream(const std::vector<uint8_t>& bytes, const char* uri = nullptr) {
    P<IMemoryBlock> block = createObject<CMemoryBlock>(
        __FILE__, __LINE__, int32_t(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    // With no URI text, the stream gets a null URI.
    P<IURI> address = uri ? uriOf(uri) : nullptr;
    return createObject<CMemoryIOStream>(__FILE__, __LINE__, block.get(), address.get());
}

// A block with null data gives an empty vector; otherwise getSize() bytes are copied.
inline std::vector<uint8_t> blockBytes(IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

// A stream that cannot go back: bytes handed out once, in order.
class CPlainInStream : public CObject, public virtual IInStream {
public:
    explicit CPlainInStream(std::vector<uint8_t> bytes, const char* uri = nullptr)
        : m_bytes(std::move(bytes)), m_uri(uri ? uriOf(uri) : nullptr) {}
    int64_t getPosition() override { return int64_t(m_position); }
    int64_t getSize() override { return int64_t(m_bytes.size()); }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return m_uri; }
    void read(void* destination, int32_t count) override {
        // The bytes that remained are consumed before the end-of-stream error is thrown.
        if (readSome(destination, count) != count) throw CEndOfStreamError();
    }
    // At most the bytes left are handed out: with 10 bytes, position 8 and count 5, n is 2 and the
    // position moves to 10.
    int32_t readSome(void* destination, int32_t count) override {
        const int32_t n = int32_t(std::min<size_t>(size_t(count), m_bytes.size() - m_position));
        std::copy_n(m_bytes.data() + m_position, n, static_cast<uint8_t*>(destination));
        m_position += size_t(n);
        return n;
    }
    int32_t readImmediate(void* destination, int32_t count) override {
        return readSome(destination, count);
    }
    // Like read, it moves to the end before throwing when fewer than count bytes remain.
    void skip(int32_t count) override {
        if (skipSome(count) != count) throw CEndOfStreamError();
    }
    int32_t skipSome(int32_t count) override {
        const int32_t n = int32_t(std::min<size_t>(size_t(count), m_bytes.size() - m_position));
        m_position += size_t(n);
        return n;
    }
    int32_t skipImmediate(int32_t count) override { return skipSome(count); }
    bool isEndOfStream() override { return m_position >= m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    P<IURI> m_uri;
};

// Loads the raw format with its own magic. Stream loads read the magic and
// refuse another one (leaving those bytes read); URI loads answer an image
// only when acceptURIs is set. Every call is logged with the loader's name.
class CRawImageLoader : public CObject, public virtual IImageLoader {
public:
    // The log is not owned: the test's vector has to stay alive for as long as the loader is
    // called.
    CRawImageLoader(std::string name, std::string magic, std::vector<std::string> extensions,
                    std::vector<std::string>* log)
        : m_name(std::move(name)), m_magic(std::move(magic)),
          m_extensions(std::move(extensions)), m_log(log) {}

    // Logs before reading, e.g. "png:stream@0", so a loader that follows on the same stream is
    // logged at the position this one left. A short read or a different magic answers null with
    // those bytes already consumed.
    P<IImage> tryLoadImage(IInStream* stream, IValueList*, bool) override {
        m_log->push_back(m_name + ":stream@" + std::to_string(stream->getPosition()));
        lastStream = stream;
        std::string magic(m_magic.size(), '\0');
        if (stream->readSome(magic.data(), int32_t(magic.size())) != int32_t(magic.size()) ||
            magic != m_magic)
            return nullptr;
        uint8_t header[8];
        // After a matching magic, a missing header is a corrupted file, not a refusal.
        if (stream->readSome(header, 8) != 8) throw CFileCorruptedError(stream->getURI());
        // The top byte is widened to uint32_t before its shift so that a byte of 128 or more is
        // not shifted into the sign bit of an int.
        const uint32_t width = header[0] | header[1] << 8 | header[2] << 16 | uint32_t(header[3]) << 24;
        const uint32_t height = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
        // Sizes come from the file: checked before anything is allocated.
        if (uint64_t(width) * height * 4 > uint64_t(CRGBAImage::MAX_BUFFER_SIZE))
            throw CFileCorruptedError(stream->getURI());
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        // A zero-sized picture skips the read. Otherwise fewer bytes than width × height × 4 is
        // corruption, and any bytes after the pixels stay unread.
        if (!pixels.empty() && stream->readSome(pixels.data(), int32_t(pixels.size())) !=
                                   int32_t(pixels.size()))
            throw CFileCorruptedError(stream->getURI());
        // The pixels are copied into a packed rgba32 image of the decoded size.
        return imageOf(rgba32(), int(width), int(height), pixels);
    }
    // Logs "name:uri" whether or not it answers. With acceptURIs set, it gives a fixed 1 × 1 image
    // of pixel 1,2,3,255 whatever the URI names.
    P<IImage> tryLoadImage(IURI* uri, IValueList*, bool) override {
        m_log->push_back(m_name + ":uri");
        if (!acceptURIs) return nullptr;
        P<IImage> image = imageOf(rgba32(), 1, 1, {1, 2, 3, 255});
        (void)uri;
        return image;
    }
    // Both load calls delegate to the try variants, so a refused stream or URI gives null here too
    // instead of an error.
    P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) override {
        return tryLoadImage(stream, options, flag);
    }
    P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) override {
        return tryLoadImage(uri, options, flag);
    }
    // Extensions come out as framework strings in the order they were given.
    P<IEnum> getSupportedExtensions() override {
        P<CArray> list = CArray::create(__FILE__, __LINE__, 10);
        for (const std::string& extension : m_extensions)
            list->add(String(extension.c_str()).get());
        return list->createEnum();
    }

    // Off by default, so URI loads answer null until a test sets it.
    bool acceptURIs = false;
    // Not owned; it holds the stream of the latest stream load, even a refused one.
    IInStream* lastStream = nullptr;

private:
    std::string m_name;
    std::string m_magic;
    std::vector<std::string> m_extensions;
    std::vector<std::string>* m_log;
};

inline P<CRawImageLoader> rawLoader(const char* name, const char* magic,
                                    std::vector<std::string> extensions,
                                    std::vector<std::string>* log) {
    return createObject<CRawImageLoader>(__FILE__, __LINE__, name, magic, std::move(extensions), log);
}

// The texts of an enumeration of strings.
inline std::vector<std::string> textsOf(IEnum* elements) {
    // Consumes the enumeration; each element is cast to IString before conversion.
    std::vector<std::string> texts;
    while (elements->hasMoreElements()) {
        P<IBase> element = elements->next();
        texts.push_back(utf8Of(String(tryCast<IString>(element.get()))));
    }
    return texts;
}

}  // namespace peru::gui::test
