// Feeds arbitrary text to the SVG loader, fitted into 64 x 64 pixels. Errors
// must be framework errors, never a crash; a picture fits the wanted size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CException.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CURI.h"
#include "peru/CValueList.h"
#include "peru/createObject.h"
#include "peru/gui/format/svg/CSvgLoader.h"

// Writes the input into a memory stream that carries a file URI, asks the SVG loader for a picture
// fitted into 64 by 64 pixels, and aborts when either side of the result falls outside 1 to 64.
// Framework exceptions are caught and ignored, so only a crash or a failed size check ends the run
// as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 65536) return 0;
    try {
        P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String("file:///fuzz/input.svg"));
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__, nullptr, uri.get());
        // Empty input skips the write; the seek rewinds so the loader reads from the first byte.
        if (size) stream->write(data, static_cast<int32_t>(size));
        stream->seekFromBegin(0);
        P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
        options->setInt(String("width"), 64);
        options->setInt(String("height"), 64);
        P<gui::format::svg::CSvgLoader> loader = createObject<gui::format::svg::CSvgLoader>(__FILE__, __LINE__);
        P<gui::IImage> image = loader->loadImage(stream.get(), options.get(), true);
        const gui::CSize pictureSize = image->getSize();
        // Each side is checked on its own: 64 x 1 passes, while 65 x 64 or 0 x 10 abort.
        if (pictureSize.width < 1 || pictureSize.height < 1 || pictureSize.width > 64 ||
            pictureSize.height > 64)
            std::abort();
    } catch (const CException&) {
    }
    return 0;
}
