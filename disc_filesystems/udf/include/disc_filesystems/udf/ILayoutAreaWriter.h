#pragma once
#include <cstdint>

namespace fs {
class IBlockBuffer;
}

// Where a layout area hands its written blocks when it is flushed (the image
// writer's sink). A flush is bracketed by beginFlush and endFlush, also when
// an fs::CException ends it early.
class ILayoutAreaWriter {
public:
    virtual ~ILayoutAreaWriter() = default;
    // The longest run, in blocks, handed over at once.
    virtual int64_t getLargestRun() = 0;
    virtual void beginFlush() = 0;
    // `count` blocks of `buffer` from block `first`; `position` is the
    // area-relative block they belong at.
    virtual void writeRun(int64_t position, fs::IBlockBuffer* buffer, int64_t first, int64_t count) = 0;
    virtual void endFlush() = 0;
};
