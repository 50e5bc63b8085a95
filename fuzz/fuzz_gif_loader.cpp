// Feeds arbitrary bytes to the GIF loader as a ".gif" stream. Failures must be
// framework errors, never a crash; a picture has the declared size and its
// pixels lie in its buffer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CException.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CURI.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/format/gif/CGIFImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 262144) return 0;
    try {
        P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String("file:///fuzz/input.gif"));
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__, nullptr, uri.get());
        if (size) stream->write(data, static_cast<int32_t>(size));
        stream->seekFromBegin(0);
        P<gui::format::gif::CGIFImageLoader> loader =
            createObject<gui::format::gif::CGIFImageLoader>(__FILE__, __LINE__);
        P<gui::IImage> image = loader->tryLoadImage(stream.get(), nullptr, true);
        if (!image) std::abort();  // the extension matches: data is read or refused with an error
        auto* rgba = tryCast<gui::IRGBAImage>(image.get());
        const gui::CSize pictureSize = image->getSize();
        if (!rgba || int64_t(pictureSize.width) * pictureSize.height * 4 > rgba->getBufferSize()) std::abort();
    } catch (const CException&) {
    }
    return 0;
}
