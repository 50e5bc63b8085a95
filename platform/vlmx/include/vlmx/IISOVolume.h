#pragma once
#include <cstdint>

#include "vlmx/IVolume.h"

namespace vlmx {

class IEnum;
class IFile;

// An ISO 9660 volume with its bridges. Option bits: 0x1 Level 1, 0x2 Level 2,
// 0x4 Romeo, 0x8 Joliet, 0x10 restricted Joliet, 0x20 CD-ROM XA, 0x40
// combined file streams, 0x80-0x1000 UDF 1.02-2.60, 0x4000 DVD-Video
// placement, 0x8000 boot-info table written without checking.
class IISOVolume : public IVolume {
public:
    static constexpr int32_t kId = 34;

    virtual bool setFlags(int32_t flags) = 0;  // op13
    virtual int32_t getFlags() = 0;  // op14
    virtual bool hasJoliet() = 0;  // op15
    // A file outside the tree ("loose"), placed in parent's records.
    virtual IFile* addFile(IString* name, IDirectory* parent, IReadStream* stream) = 0;  // op16
    virtual IEnum* enumerateFiles() = 0;  // op17
    virtual void removeFile(IFile* file) = 0;  // op18
    virtual bool setBootImage(IInterface* bootImage) = 0;  // op19
    virtual bool setBootImageStream(IReadStream* stream) = 0;  // op20
    virtual IInterface* getBootImage() = 0;  // op21
    virtual IReadStream* getBootImageStream() = 0;  // op22
    virtual bool hasBootImage() = 0;  // op23

protected:
    ~IISOVolume() = default;
};

}  // namespace vlmx
