#pragma once
// Reads PNG and JNG pictures (their first frame) and MNG animations through
// libmng, as image loader and as animation loader.

#include "peru/CObject.h"
#include "peru/gui/IAnimationLoader.h"
#include "peru/gui/IImageLoader.h"

namespace peru::gui::format::mng {

namespace detail {

// The two interfaces each ask for the extensions; the loader claims ".mng"
// only as animation loader, so each interface gets its own answer.
class CMNGImageExtensions : public virtual IImageLoader {
public:
    // ".png", ".jng".
    P<IEnum> getSupportedExtensions() override;
};

class CMNGAnimationExtensions : public virtual IAnimationLoader {
public:
    // ".mng", ".png", ".jng".
    P<IEnum> getSupportedExtensions() override;
};

}  // namespace detail

class CMNGLoader : public CObject,
                   public detail::CMNGImageExtensions,
                   public detail::CMNGAnimationExtensions {
public:
    P<IImage> tryLoadImage(IInStream* stream, IValueList* options, bool flag) override;
    // Null unless the URI ends in ".png" or ".jng".
    P<IImage> tryLoadImage(IURI* uri, IValueList* options, bool flag) override;
    P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) override;
    P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) override;

    P<IAnimation> tryLoadAnimation(IInStream* stream, IValueList* options, bool flag) override;
    P<IAnimation> tryLoadAnimation(IURI* uri, IValueList* options, bool flag) override;
    P<IAnimation> loadAnimation(IInStream* stream, IValueList* options, bool flag) override;
    P<IAnimation> loadAnimation(IURI* uri, IValueList* options, bool flag) override;
};

}  // namespace peru::gui::format::mng
