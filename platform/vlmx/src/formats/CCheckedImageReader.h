#pragma once
#include <cstdint>

namespace vlmx {
class IReadStream;
}

namespace vlmx::engine {

// The one path through which image files (ISO, ".cue" and ".bin",
// CRVDISC) are read. Every read names its offset and length, and both are
// checked against the file's length before the stream is touched, so a
// length or offset taken from the file can never reach past its end.
class CCheckedImageReader {
public:
    // Takes a reference on the stream (which must know its length).
    explicit CCheckedImageReader(IReadStream* stream);
    ~CCheckedImageReader();
    CCheckedImageReader(const CCheckedImageReader&) = delete;
    CCheckedImageReader& operator=(const CCheckedImageReader&) = delete;

    int64_t length() const { return m_length; }
    // Whether [offset, offset + count) lies inside the file.
    bool holds(int64_t offset, int64_t count) const;
    // Exactly count bytes at offset, or false.
    bool read(int64_t offset, void* bytes, uint32_t count);
    bool readLe32(int64_t offset, uint32_t& value);
    bool readLe64(int64_t offset, int64_t& value);
    // The bytes [offset, offset + count) as a stream of their own (one
    // reference), or null when they do not lie inside the file.
    IReadStream* window(int64_t offset, int64_t count);

private:
    IReadStream* const m_stream;
    const int64_t m_length;
};

}  // namespace vlmx::engine
