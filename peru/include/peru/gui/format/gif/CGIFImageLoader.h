#pragma once
// Reads the first picture of a GIF file into an RGBA image with the
// framework's own block walker and LZW decoder. Only streams and URIs whose
// extension is ".gif" are read.

#include "peru/CObject.h"
#include "peru/gui/IImageLoader.h"

namespace peru::gui::format::gif {

class CGIFImageLoader : public CObject, public virtual IImageLoader {
public:
    // The option that lets the URI forms open a URI without ".gif".
    static constexpr const char* IGNORE_EXTENSION_OPTION =
        "peru.gui.CGIFImageLoader.ignoreExtension";

    P<IImage> tryLoadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> tryLoadImage(IURI* uri, IValueList* options, bool flag) override;
    P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) override;
    // ".gif".
    P<IEnum> getSupportedExtensions() override;

private:
    bool acceptsURI(IURI* uri, IValueList* options);
};

}  // namespace peru::gui::format::gif
