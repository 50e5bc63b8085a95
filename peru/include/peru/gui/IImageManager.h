#pragma once
// The process-wide registry of image loaders and savers. Loading picks a
// loader by the file extension or lets the loaders try the data in turn.

#include "peru/getGlobalObject.h"
#include "peru/gui/IImageLoader.h"
#include "peru/gui/IImageSaver.h"

namespace peru::gui {

class IImageManager : public virtual IImageLoader, public virtual IImageSaver {
public:
    virtual void registerLoader(IImageLoader* loader) = 0;
    // Also empties the whole extension index; the other loaders are still
    // reached by trial.
    virtual void unregisterLoader(IImageLoader* loader) = 0;
    virtual void registerSaver(IImageSaver* saver) = 0;
    virtual void unregisterSaver(IImageSaver* saver) = 0;
};

// The process-wide image manager, with the bitmap saver registered.
const P<IImageManager>& getImageManager();

}  // namespace peru::gui

namespace peru {
template <>
P<gui::IImageManager>& createGlobalObject<gui::IImageManager>(P<gui::IImageManager>& object);
}  // namespace peru
