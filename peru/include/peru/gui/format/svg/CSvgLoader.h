#pragma once
// Renders an SVG document into an RGBA image, fitted into the size the
// options "width" and "height" ask for while keeping its proportions; the
// document's own size (pixels at 96 dpi) without them. With the option "box"
// not 0 the picture is exactly "width" x "height", the fitted document at its
// top left. The document is read on its own: nothing it refers to outside
// itself is fetched.

#include "peru/CObject.h"
#include "peru/gui/IImageLoader.h"

namespace peru::gui::format::svg {

class CSvgLoader : public CObject, public virtual IImageLoader {
public:
    // Null for a stream or URI without ".svg", and for any error.
    P<IImage> tryLoadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> tryLoadImage(IURI* uri, IValueList* options, bool flag) override;
    // Parse whatever they are given: CError "could not parse svg image" for
    // text that is no drawable SVG.
    P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) override;
    // ".svg".
    P<IEnum> getSupportedExtensions() override;

    // The same checks on SVG text already read: the document's own size in
    // pixels, and the document rendered as loadImage does.
    void measureDocument(const String& svgText, double& width, double& height);
    P<IImage> renderDocument(const String& svgText, IValueList* options);
};

}  // namespace peru::gui::format::svg
