/*
 * Test helpers that turn a list of entries into zip bytes through CZipWriter, and turn zip bytes
 * back into a CZipReader over an in-memory stream. buildZip runs writerWith, writes into a
 * CMemoryIOStream and copies its memory block into a std::string. readerOf wraps such a string in
 * a fresh stream and opens it. put16, put32, the header finders and renamed edit those strings
 * directly, so tests can hand altered archives to readerOf.
 */
#pragma once
// Builds small zip archives in memory for the zip tests and patches their
// bytes to make damaged or hostile archives.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CURI.h"
#include "peru/archive/CArchiveFileObject.h"
#include "peru/archive/zip/CZipReader.h"
#include "peru/archive/zip/CZipWriter.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {

// One archive entry to build; data is not used for folder entries, which are added without a
// stream.
struct ZipFixtureEntry {
    std::string name;  // stored name, UTF-8; a trailing "/" makes a folder
    std::string data;
    std::string comment;
};

// A null String gives an empty result instead of being converted; otherwise the converted buffer
// is copied with its byte length.
inline std::string zipUtf8(const String& text) {
    if (text->isNull()) return std::string();
    const String bytes = toUTF8String(text);
    return std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
}

inline String zipText(const std::string& utf8) { return stringFromUTF8(utf8.c_str(), int(utf8.size())); }

// Entries are stored and looked up by this URI: scheme "zipfile" with "/" before the name, so
// "a/b.txt" has the path "/a/b.txt"; the other parts are null.
inline P<IURI> entryURI(const std::string& name) {
    return createObject<CURI>(__FILE__, __LINE__, String("zipfile"), String("/") + zipText(name), String(null),
                              String(null), String(null), String(null), String(null));
}

inline P<CMemoryIOStream> memoryStreamOf(const std::string& bytes) {
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    if (!bytes.empty()) stream->write(bytes.data(), int32_t(bytes.size()));
    // The seek back to 0 makes the next reader start at the first byte rather than at the end
    // where write left it; empty data gives an empty stream.
    stream->seekFromBegin(0);
    return stream;
}

inline std::string bytesOf(CMemoryIOStream& stream) {
    P<IMemoryBlock> block = stream.getMemoryBlock();
    return std::string(reinterpret_cast<const char*>(block->getData()), size_t(block->getSize()));
}

inline P<archive::zip::CZipWriter> writerWith(const std::vector<ZipFixtureEntry>& entries, int64_t time = -1) {
    P<archive::zip::CZipWriter> writer = createObject<archive::zip::CZipWriter>(__FILE__, __LINE__);
    for (const ZipFixtureEntry& entry : entries) {
        P<archive::IArchiveFileObject> object = createObject<archive::CArchiveFileObject>(
            __FILE__, __LINE__, *entryURI(entry.name), zipText(entry.comment), time);
        // Names ending in "/" become empty entries, and every other entry gets its data as a fresh
        // stream; all entries share the same time.
        if (entry.name.back() == '/') writer->addEmptyEntry(object);
        else writer->addEntry(object, memoryStreamOf(entry.data));
    }
    return writer;
}

inline std::string buildZip(const std::vector<ZipFixtureEntry>& entries, int64_t time = -1) {
    P<CMemoryIOStream> target = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    writerWith(entries, time)->writeTo(target);
    return bytesOf(*target);
}

inline P<archive::zip::CZipReader> readerOf(const std::string& bytes, int32_t* declared = nullptr) {
    P<archive::zip::CZipReader> reader = createObject<archive::zip::CZipReader>(__FILE__, __LINE__);
    // The count that open returns is passed out through declared, and the reader is returned in
    // either case.
    const int32_t count = reader->open(memoryStreamOf(bytes));
    if (declared) *declared = count;
    return reader;
}

// Reads the whole stream with readSome; stops at the end or at a negative count.
inline std::string readAll(IInStream& stream, int32_t* lastResult = nullptr) {
    std::string result;
    char buffer[777];
    for (;;) {
        const int32_t count = stream.readSome(buffer, sizeof buffer);
        // lastResult keeps the final readSome result, so a caller can tell whether reading ended
        // on 0 or on a negative count.
        if (lastResult) *lastResult = count;
        if (count <= 0) return result;
        result.append(buffer, size_t(count));
    }
}

inline void put32(std::string& bytes, size_t at, uint32_t value) {
    // Little-endian: 0x12345678 at offset 10 writes 0x78, 0x56, 0x34, 0x12 into bytes 10 to 13.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
}

inline void put16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char(value >> 8);
}

// Offsets of the first local header and the first central-directory header.
inline size_t localHeaderAt(const std::string& bytes) { return bytes.find(std::string("PK\x03\x04", 4)); }
inline size_t centralHeaderAt(const std::string& bytes) { return bytes.find(std::string("PK\x01\x02", 4)); }

// Replaces every occurrence of a stored name by another of the same length.
inline std::string renamed(std::string bytes, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so that text is not matched again; equal lengths
    // keep every offset and length field in the archive valid.
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

} // namespace peru::test
