#pragma once
#include <cstdint>

#include "core/TEngineObject.h"
#include "vlmx/IReadStream.h"

namespace vlmx {
class IMessageSink;
}

namespace vlmx::engine {

// Shared body of the engine's read streams of known length: position, bounds,
// error state and cancellation. A kind supplies how bytes are fetched at the
// current position; skips and rewinds only move that position, and each kind
// brings its source to it at the next fetch.
class CReadStreamBase : public TEngineObject<IReadStream, IReadStream::kId, IReadStreamBase::kId> {
public:
    // Long reads are cut into pieces of this size; the job context is asked
    // before each one, so a cancel stops a read within one piece.
    static constexpr uint32_t kCancelCheckBytes = 256 * 1024;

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
    // length must not be negative; the context (may be null) gets a reference.
    CReadStreamBase(int64_t length, IMessageSink* context);
    ~CReadStreamBase() override;

    // Delivers between 1 and n bytes at position(); n is at least 1 and never
    // runs past the length. Answers 0 when the source failed.
    virtual uint32_t fetch(void* buffer, uint32_t n) = 0;
    // Called by Rewind; false fails the stream.
    virtual bool restart();

    int64_t position() const { return m_position; }
    int64_t remaining() const { return m_length - m_position; }

private:
    bool cancelled();

    const int64_t m_length;
    int64_t m_position = 0;
    bool m_failed = false;
    IMessageSink* m_context;
};

}  // namespace vlmx::engine
