#pragma once
// What the widening of 2048-byte blocks into raw CD sectors reads of a
// drive context: its transfer buffer and the write mode and state of the
// session it writes.

#include <cstddef>
#include <cstdint>

namespace drive_commands {

class ISectorWriteContext {
public:
    // The buffer the write loop sends from, and its size in bytes.
    virtual uint8_t* GetTransferBuffer() = 0;
    virtual size_t GetTransferBufferSize() = 0;
    // The write mode code of the options that opened the session (0, 2, 4).
    virtual int32_t GetWriteModeCode() = 0;
    // 0 after the write parameters were set, 4 while a track is open, ...
    virtual int32_t GetWriteState() = 0;

protected:
    ~ISectorWriteContext() = default;
};

}  // namespace drive_commands
