#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IReadStream.h"

namespace vlmx {
class IMessageSink;
}

// The shared body of the builder's own read streams of known length:
// position, bounds, the error state and, with a job context, cancelling
// before each piece of a read. A kind supplies the bytes at the position.
class CPositionedReadStream : public vlmx::CInterface_Impl<vlmx::IReadStream, 12, vlmx::IInterface> {
public:
    uint32_t ReadSome(void* buffer, uint32_t n) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    bool IsEndOfStream() override;
    bool HasError() override;
    int64_t GetPosition() override;
    bool reserved6() override;
    bool ReadEx(void* buffer, uint32_t n) override;
    bool Skip(int64_t n) override;
    int64_t GetLength() override;
    bool Rewind() override;
    bool reserved11() override;

protected:
    // The context (may be null) gets a reference.
    CPositionedReadStream(int64_t length, vlmx::IMessageSink* context);
    ~CPositionedReadStream() override;

    // Delivers between 1 and n bytes at position(); n is at least 1 and never
    // runs past the length. Answers 0 when the source failed.
    virtual uint32_t fetch(uint8_t* buffer, uint32_t n) = 0;

    int64_t position() const { return m_position; }
    int64_t length() const { return m_length; }

private:
    const int64_t m_length;
    int64_t m_position = 0;
    bool m_failed = false;
    vlmx::IMessageSink* m_context;
};
