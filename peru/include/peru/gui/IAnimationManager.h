#pragma once
// The process-wide registry of animation loaders.

#include "peru/getGlobalObject.h"
#include "peru/gui/IAnimationLoader.h"

namespace peru::gui {

class IAnimationManager : public virtual IAnimationLoader {
public:
    virtual void registerLoader(IAnimationLoader* loader) = 0;
    virtual void unregisterLoader(IAnimationLoader* loader) = 0;
};

// The process-wide animation manager; every loader of the image manager
// reaches it as a one-frame animation loader.
const P<IAnimationManager>& getAnimationManager();

}  // namespace peru::gui

namespace peru {
template <>
P<gui::IAnimationManager>& createGlobalObject<gui::IAnimationManager>(
    P<gui::IAnimationManager>& object);
}  // namespace peru
