#pragma once
// Writes an image as a PNG file of 8-bit RGBA pixels through libmng: one
// IDAT chunk holding the unfiltered rows compressed with zlib at level 9.

#include "peru/CObject.h"
#include "peru/IOutStream.h"
#include "peru/gui/IImage.h"

namespace peru::gui::format::mng {

class CPNGSaver : public CObject {
public:
    // Throws CError with the failing step's text; errors of the stream pass
    // on as they are.
    void save(IImage* image, IOutStream* stream);
};

}  // namespace peru::gui::format::mng
