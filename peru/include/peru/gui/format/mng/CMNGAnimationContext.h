#pragma once
// One running libmng display of a PNG, JNG or MNG file held in memory. It
// runs against a virtual clock, so the animation is stepped frame by frame
// without real timers; libmng draws each frame into an RGBA canvas.

#include <cstdint>
#include <memory>
#include <vector>

#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/String.h"
#include "peru/gui/IRGBAImage.h"

namespace peru::gui::format::mng {

namespace detail {
struct CMemoryBudget;
struct CContextCallbacks;
}  // namespace detail

class CMNGAnimationContext : public CObject {
public:
    // Frames larger than this many pixels are refused before any memory is
    // taken for them.
    static constexpr int64_t MAX_PIXELS = int64_t(128) * 1024 * 1024;
    // What libmng itself may hold for one display (object buffers, rows,
    // decompressed chunks).
    static constexpr int64_t MAX_LIBRARY_MEMORY = int64_t(768) * 1024 * 1024;
    // Times an MNG may start over without showing a frame before it counts
    // as an endless repetition of nothing.
    static constexpr int64_t MAX_REPEATS_WITHOUT_FRAME = 1000;

    // Decodes up to the first frame; throws CMNGError for damaged data and
    // std::bad_alloc when libmng gives no handle. The data must outlive the
    // context: libmng reads it in place.
    explicit CMNGAnimationContext(IMemoryBlock* data);
    ~CMNGAnimationContext() override;
    CMNGAnimationContext(const CMNGAnimationContext&) = delete;
    CMNGAnimationContext& operator=(const CMNGAnimationContext&) = delete;

    // Shows the next frame; false once the display has ended.
    bool advance();
    P<IRGBAImage> getImage() const { return m_canvas; }
    // Hands the canvas over and keeps none.
    P<IRGBAImage> takeImage();

    int64_t getNow() const { return m_now; }
    int64_t getTarget() const { return m_target; }
    bool isFinished() const { return m_finished; }

private:
    friend struct detail::CContextCallbacks;

    void cleanUp();
    [[noreturn]] void throwError(int32_t code);

    void* m_handle = nullptr;
    int64_t m_now = 1000;
    int64_t m_target = 1000;
    bool m_finished = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    P<IRGBAImage> m_canvas;
    String m_lastError;
    P<IMemoryBlock> m_data;
    std::unique_ptr<detail::CMemoryBudget> m_budget;
    // The row libmng draws into while no canvas is held.
    std::vector<uint8_t> m_spareRow;
    int64_t m_repeatsWithoutFrame = 0;
};

}  // namespace peru::gui::format::mng
