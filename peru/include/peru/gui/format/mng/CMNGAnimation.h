#pragma once
// A PNG, JNG or MNG file held in memory as an animation. Each player runs
// its own libmng display of the file; the players of a one-frame file share
// one display and so one canvas.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IMemoryBlock.h"
#include "peru/String.h"
#include "peru/gui/IAnimation.h"
#include "peru/gui/format/mng/CMNGAnimationContext.h"

namespace peru::gui::format::mng {

class CMNGAnimation : public CObject, public virtual IAnimation {
public:
    // The largest file taken into memory.
    static constexpr int64_t MAX_FILE_SIZE = int64_t(1) << 30;
    // What the counts of nested MNG loops may multiply to.
    static constexpr uint64_t MAX_LOOP_ITERATIONS = 100000;

    // Reads the whole file from the stream's current position; false when it
    // holds no PNG, JNG or MNG header. Throws CMNGError for a header whose
    // frame is larger than the display accepts or a file too large to hold,
    // and passes on the errors of reading the rest of the stream.
    bool load(IInStream* stream);

    CSize getSize() override { return CSize(m_width, m_height); }
    bool isOpaque() override { return false; }
    P<IAnimationState> createState() override;

    // The context a new state starts with.
    P<CMNGAnimationContext> obtainContext();

private:
    friend struct CLoadCallbacks;

    void readRest(IInStream* stream);

    int32_t m_width = 0;
    int32_t m_height = 0;
    P<IInStream> m_stream;
    P<IMemoryBlock> m_data;
    String m_lastError;
    bool m_probe = true;
    P<CMNGAnimationContext> m_sharedContext;
};

}  // namespace peru::gui::format::mng
