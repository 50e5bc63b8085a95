// Feeds arbitrary bytes to the MNG loader as a picture (PNG, JNG or MNG).
// Failures must be the loader's errors or a null, never a crash, an
// over-read or a huge allocation; a picture that comes out is whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CException.h"
#include "peru/CMemoryIOStream.h"
#include "peru/createObject.h"
#include "peru/gui/IRGBAImage.h"
#include "peru/cast.h"
#include "peru/gui/format/mng/CMNGLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 262144) return 0;
    try {
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
        if (size) stream->write(data, static_cast<int32_t>(size));
        stream->seekFromBegin(0);
        P<gui::format::mng::CMNGLoader> loader = createObject<gui::format::mng::CMNGLoader>(__FILE__, __LINE__);
        P<gui::IImage> image = loader->tryLoadImage(stream.get(), nullptr, true);
        if (!image) return 0;
        auto* rgba = tryCast<gui::IRGBAImage>(image.get());
        const gui::CSize frame = image->getSize();
        if (!rgba || rgba->getBufferSize() != int64_t(frame.width) * frame.height * 4) std::abort();
        // Touch every byte so that a short buffer shows.
        const auto* bytes = static_cast<const uint8_t*>(rgba->getBuffer());
        unsigned sum = 0;
        for (int64_t i = 0; i < rgba->getBufferSize(); ++i) sum += bytes[i];
        (void)sum;
    } catch (const CException&) {
    }
    return 0;
}
