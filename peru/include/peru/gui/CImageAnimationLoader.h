#pragma once
// Lets an image loader act as an animation loader: its images become
// one-frame animations, unless it loads animations itself.

#include "peru/CObject.h"
#include "peru/gui/IAnimationLoader.h"
#include "peru/gui/IImageLoader.h"

namespace peru::gui {

class CImageAnimationLoader : public CObject, public virtual IAnimationLoader {
public:
    explicit CImageAnimationLoader(IImageLoader* loader);

    P<IAnimation> tryLoadAnimation(IInStream* stream, IValueList* options, bool flag) override;
    P<IAnimation> tryLoadAnimation(IURI* uri, IValueList* options, bool flag) override;
    P<IAnimation> loadAnimation(IInStream* stream, IValueList* options, bool flag) override;
    P<IAnimation> loadAnimation(IURI* uri, IValueList* options, bool flag) override;
    // The animation view's extensions, then the image loader's.
    P<IEnum> getSupportedExtensions() override;

private:
    P<IImageLoader> m_loader;
    P<IAnimationLoader> m_animationLoader; // the same object, when it is one
};

}  // namespace peru::gui
