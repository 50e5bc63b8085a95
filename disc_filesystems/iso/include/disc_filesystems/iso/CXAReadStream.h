#pragma once
#include "disc_filesystems/iso/CXABaseReadStream.h"

// The XA sector stream that the builder creates for files, descriptors,
// tables and gaps of a CD-ROM XA image.
class CXAReadStream : public CXABaseReadStream {
public:
    // mode: the mode bits of CXABaseReadStream (0x100 data, 0x104 end of
    // record, 0x108 no end of file, 0x102 Form 2 data, ...); fileNumber: the
    // subheader's file number (its low byte).
    CXAReadStream(vlmx::IReadStream* data, int32_t mode, int32_t fileNumber)
        : CXABaseReadStream(data, mode, fileNumber) {}
};
