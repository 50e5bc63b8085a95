/*
 * utf8 turns a String into a std::string of its UTF-8 bytes, so gtest can compare and print it.
 * streamOf, loadText and saveBytes let a CXmlDocument load from or save to bytes in memory.
 * newDocument fixes the version text at 1.0 and takes the encoding as an argument.
 */
#pragma once
// Small helpers shared by the XML tree tests: documents read from and
// written to memory streams, and texts compared as UTF-8.

#include <string>

#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CURI.h"
#include "peru/CXmlDocument.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::xmltest {

inline std::string utf8(const String& text) {
    const String converted = toUTF8String(text);
    // The length comes from getByteLength rather than a search for a terminator, so embedded zero
    // bytes are kept.
    return std::string(static_cast<const char*>(converted.getData()),
                       static_cast<size_t>(converted->getByteLength()));
}

inline P<CMemoryIOStream> streamOf(const std::string& bytes, const char* uriText = nullptr) {
    P<CMemoryIOStream> stream;
    if (uriText) {
        P<CURI> uri = createObject<CURI>(__FILE__, __LINE__, String(uriText));
        // Only this branch attaches a URI to the stream.
        stream = createObject<CMemoryIOStream>(__FILE__, __LINE__, nullptr, uri.get());
    } else {
        stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    }
    stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Rewinds after writing, so a reader starts at the first byte instead of at the end.
    stream->seekFromBegin(0);
    return stream;
}

inline P<CXmlDocument> newDocument(const char* encoding = "utf-8") {
    return createObject<CXmlDocument>(__FILE__, __LINE__, String(encoding), String("1.0"));
}

inline P<CXmlDocument> loadText(const std::string& text) {
    P<CXmlDocument> document = newDocument();
    document->load(streamOf(text));
    return document;
}

inline std::string saveBytes(CXmlDocument& document) {
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    document.save(stream);
    P<IMemoryBlock> block = stream->getMemoryBlock();
    // Copies exactly getSize bytes from the stream's block, which holds everything save wrote.
    return std::string(reinterpret_cast<const char*>(block->getData()),
                       static_cast<size_t>(block->getSize()));
}

} // namespace peru::xmltest
