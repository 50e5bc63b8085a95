#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// The capacity side of a disc-image creator (170): the target medium, the
// room on it and the size of the project's image.
class IDiscImageCapacity : public IInterface {
public:
    static constexpr int32_t kId = 170;

    // The medium the image is sized for (one reference kept; null forgets it).
    virtual bool setTargetMedium(IInterface* medium) = 0;  // op1
    // The bytes the target medium takes, percent of them (100: all); -1
    // while no medium is known.
    virtual int64_t getUsableCapacity(int32_t percent, int32_t flags) = 0;  // op2
    // The bytes of the project's image, as the listener's getCreatorValue(0, 0).
    virtual int64_t getImageSize() = 0;  // op3
    virtual int32_t reserved4() = 0;  // op4
    virtual int32_t reserved5() = 0;  // op5
    virtual int32_t reserved6() = 0;  // op6
    virtual int32_t reserved7() = 0;  // op7
    virtual int32_t reserved8() = 0;  // op8
    virtual int32_t reserved9() = 0;  // op9
    virtual int32_t reserved10() = 0;  // op10
    virtual int32_t reserved11() = 0;  // op11
    virtual int32_t reserved12() = 0;  // op12
    virtual int32_t reserved13() = 0;  // op13
    virtual int32_t reserved14() = 0;  // op14
    virtual int32_t reserved15() = 0;  // op15
    virtual int32_t reserved16() = 0;  // op16
    virtual int32_t reserved17() = 0;  // op17
    virtual int32_t reserved18() = 0;  // op18
    virtual int32_t reserved19() = 0;  // op19
    virtual int32_t reserved20() = 0;  // op20
    virtual int32_t reserved21() = 0;  // op21
    virtual int32_t reserved22() = 0;  // op22
    virtual int32_t reserved23() = 0;  // op23
    virtual int32_t reserved24() = 0;  // op24
    virtual int32_t reserved25() = 0;  // op25
    // The bytes the file systems of the project's names take for that many
    // files and folders, besides the file data.
    virtual int64_t estimateFilesystemBytes(int32_t files, int32_t folders) = 0;  // op26

protected:
    virtual ~IDiscImageCapacity() = default;
};

}  // namespace vlmx
