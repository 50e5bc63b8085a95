#pragma once
// Reads JPEG files into RGBA images with libjpeg: 24-bit RGB for colour and
// grey pictures, 32-bit for CMYK ones. Seekable streams are checked for the
// start-of-image marker first; others are handed to libjpeg at once.

#include "peru/CObject.h"
#include "peru/gui/IImageLoader.h"

namespace peru::gui::format::jpg {

class CJPGLoader : public CObject, public virtual IImageLoader {
public:
    // Null when a seekable stream does not start with the start-of-image
    // marker or the data is not JPEG at all; damaged JPEG data raises
    // CFileCorruptedError.
    P<IImage> tryLoadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> tryLoadImage(IURI* uri, IValueList* options, bool flag) override;
    P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) override;
    // ".jpg", ".jpeg".
    P<IEnum> getSupportedExtensions() override;
};

}  // namespace peru::gui::format::jpg
