#pragma once
// The output of a remote-call connection: collects a call or an answer in a
// work block and hands it to the stream in one write on flush, so that one
// call is one pipe message. A write that does not fit the block goes
// straight to the stream after what was collected.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/IOutStream.h"
#include "peru/P.h"

namespace peru {

class CRemoteWriteBuffer : public CObject, public virtual IOutStream {
public:
    CRemoteWriteBuffer(const P<IOutStream>& target, const P<IMemoryBlock>& block);

    void setBlock(const P<IMemoryBlock>& block);
    // Forgets what was collected (after a failed call).
    void discard();

    int64_t getPosition() override { return -1; }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return m_target->isClosed(); }
    void close() override { m_target->close(); }
    P<IURI> getURI() override { return nullptr; }
    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

private:
    void sendCollected();

    P<IOutStream> m_target;
    P<IMemoryBlock> m_block; // its size is the number of bytes collected
};

} // namespace peru
