#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// The options of a data-disc creator (105). The program sets only the
// video-folder option (op29); the slots before it are placeholders.
class IDataDiscImageCreatorOptions : public IInterface {
public:
    static constexpr int32_t kId = 105;

    virtual int32_t reserved1() = 0;  // op1
    virtual int32_t reserved2() = 0;  // op2
    virtual int32_t reserved3() = 0;  // op3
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
    virtual int32_t reserved26() = 0;  // op26
    virtual int32_t reserved27() = 0;  // op27
    virtual int32_t reserved28() = 0;  // op28
    // True for a video DVD made from a folder: a VIDEO_TS folder under the
    // root is placed where its IFO files say.
    virtual void setVideoFolder(bool videoFolder) = 0;  // op29
    virtual bool isVideoFolder() = 0;  // op30

protected:
    virtual ~IDataDiscImageCreatorOptions() = default;
};

}  // namespace vlmx
