#pragma once
// A chunk-library stream over a growable byte buffer; a growing write
// reallocates it to exactly the new size, and bytes added by growth are zero.
// The owner takes the finished bytes with getData.

#include <cstdint>

#include "peru/chf/CBaseStream.h"

namespace chf {

class CMemStream : public CBaseStream {
public:
    CMemStream() = default;
    // A stream holding a copy of the bytes, positioned at 0.
    CMemStream(const void* data, int64_t size);

    int64_t getPosition() override { return m_position; }
    int64_t getSize() override { return m_size; }
    // Positions outside [0, size] fail.
    void seek(int64_t position) override;
    void write(const void* data, int32_t count) override;
    void read(void* data, int32_t count) override;
    void setSize(int64_t size) override;
    void extendTo(int64_t size) override;

    // The buffer (null while the size is 0); it stays the stream's.
    uint8_t* getData() { return m_data; }

protected:
    ~CMemStream() override;

private:
    void reallocate(int64_t size);

    uint8_t* m_data = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
};

} // namespace chf
