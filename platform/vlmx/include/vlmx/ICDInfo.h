#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// What the drive layer learned about the inserted disc: the drive's disc
// information, session information, TOC, full TOC, track records and CD-Text
// as the drive sent them (big-endian, MMC layouts), and its kind and sizes.
// Buffers belong to the object; getters hand out pointers into it.
class ICDInfo : public IInterface {
public:
    static constexpr int32_t kId = 20;

    // An independent deep copy with one reference; null without memory.
    virtual ICDInfo* Clone() = 0;  // op3
    // Kinds: 0 disc information, 1 session information, 2 entries A, 3 TOC,
    // 4 track records, 5 full TOC, 6 CD-Text, 8 layer sizes. False for a
    // member that already has a buffer and for any other kind.
    virtual bool Allocate(int32_t kind, int32_t count) = 0;  // op4
    virtual uint8_t* getDiscInformation() = 0;  // op5, 34 bytes
    virtual uint8_t* getSessionInformation() = 0;  // op6, 12 bytes
    virtual int32_t getEntryCountA() = 0;  // op7
    virtual uint8_t* getEntriesA() = 0;  // op8, 15 bytes each
    virtual int32_t getTocCount() = 0;  // op9
    virtual uint8_t* getToc() = 0;  // op10, 4-byte header, 8-byte descriptors
    virtual int32_t getTrackCount() = 0;  // op11
    virtual uint8_t* getTrackRecords() = 0;  // op12, 34 bytes each
    virtual int32_t getFreeBlocks() = 0;  // op13
    virtual int32_t getFullTocCount() = 0;  // op14
    virtual uint8_t* getFullToc() = 0;  // op15, 4-byte header, 11-byte descriptors
    virtual int32_t getCdTextCount() = 0;  // op16
    virtual uint8_t* getCdText() = 0;  // op17, 18-byte packs
    virtual const char* getMediumName() = 0;  // op18
    virtual const char* getFamilyName() = 0;  // op19
    virtual int32_t getDiscType() = 0;  // op20
    virtual int32_t getFamily() = 0;  // op21
    virtual uint8_t isRewritable() = 0;  // op22
    virtual int32_t getLayerCount() = 0;  // op23
    virtual int64_t getLayerSize(int32_t index) = 0;  // op24, 0 out of range
    virtual int64_t getValueA() = 0;  // op25
    virtual int64_t getValueB() = 0;  // op26
    virtual int64_t getCapacity() = 0;  // op27

protected:
    virtual ~ICDInfo() = default;  // op28
};

}  // namespace vlmx
