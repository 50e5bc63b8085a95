// Feeds arbitrary bytes to the MNG loader as an animation and plays it on the
// virtual clock: two players, reset, and a bounded number of frames. Every
// step must end; failures must be the loader's errors.

#include <cstddef>
#include <cstdint>

#include "peru/CException.h"
#include "peru/CMemoryIOStream.h"
#include "peru/createObject.h"
#include "peru/gui/format/mng/CMNGLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 262144) return 0;
    try {
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
        if (size) stream->write(data, static_cast<int32_t>(size));
        stream->seekFromBegin(0);
        P<gui::format::mng::CMNGLoader> loader = createObject<gui::format::mng::CMNGLoader>(__FILE__, __LINE__);
        P<gui::IAnimation> animation = loader->tryLoadAnimation(stream.get(), nullptr, true);
        if (!animation) return 0;
        P<gui::IAnimationState> first = animation->createState();
        P<gui::IAnimationState> second = animation->createState();
        for (int i = 0; i < 64 && first->advance(); ++i) (void)first->getDelay();
        second->advance();
        first->reset();
        first->advance();
    } catch (const CException&) {
    }
    return 0;
}
