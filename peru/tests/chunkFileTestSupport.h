#pragma once
// Helpers of the chunk-file tests: a holder that releases a chunk-library
// object at the end of a scope, and builders of raw chunk-file bytes, so a
// test can state a file byte by byte, damaged ones included.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "peru/chf/CMemStream.h"

namespace chf::test {

template <class T>
class Held {
public:
    explicit Held(T* object = nullptr) : m_object(object) {}
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }
    void reset(T* object = nullptr) {
        if (m_object) m_object->release();
        m_object = object;
    }

private:
    T* m_object;
};

using Bytes = std::vector<uint8_t>;

inline void appendInt64(Bytes& bytes, int64_t value) {
    for (int index = 0; index < 8; ++index) bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * index)));
}

inline void appendText(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A chunk "ID" + the stated body size + the body.
inline Bytes rawChunkSized(const std::string& id, int64_t size, const Bytes& body) {
    Bytes bytes;
    appendText(bytes, id.substr(0, 4));
    appendInt64(bytes, size);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline Bytes rawChunk(const std::string& id, const Bytes& body) {
    return rawChunkSized(id, static_cast<int64_t>(body.size()), body);
}

inline Bytes rawChunk(const std::string& id, const std::string& body) {
    return rawChunk(id, Bytes(body.begin(), body.end()));
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A file "ID" padded to 8 bytes + the stated content size + the content.
inline Bytes rawFileSized(const std::string& id, int64_t contentSize, const Bytes& content) {
    Bytes bytes;
    std::string padded = id.substr(0, 8);
    padded.resize(8, '\0');
    appendText(bytes, padded);
    appendInt64(bytes, contentSize);
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

inline Bytes rawFile(const std::string& id, const Bytes& content) {
    return rawFileSized(id, static_cast<int64_t>(content.size()), content);
}

inline Bytes truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

inline CMemStream* memStreamOf(const Bytes& bytes) {
    return new CMemStream(bytes.data(), static_cast<int64_t>(bytes.size()));
}

inline Bytes contentOf(CMemStream* stream) {
    const uint8_t* data = stream->getData();
    return data ? Bytes(data, data + stream->getSize()) : Bytes();
}

inline std::string textOf(IStream* stream) {
    std::string text(static_cast<size_t>(stream->getSize()), '\0');
    stream->seek(0);
    stream->read(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

} // namespace chf::test
