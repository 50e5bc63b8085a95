#pragma once
// The process-wide registry of converter factories; asks them the most
// recently added first.

#include "peru/getGlobalObject.h"
#include "peru/gui/IImageScanConverterFactory.h"

namespace peru::gui {

class IImageScanConverterManager : public virtual IImageScanConverterFactory {
public:
    // Appends the factory and holds a reference to it.
    virtual void addFactory(IImageScanConverterFactory* factory) = 0;
    virtual void removeFactory(IImageScanConverterFactory* factory) = 0;
};

// The process-wide manager, with the RGBA converter factory registered.
P<IImageScanConverterManager> getImageScanConverterManager();

}  // namespace peru::gui

namespace peru {
template <>
P<gui::IImageScanConverterManager>& createGlobalObject<gui::IImageScanConverterManager>(
    P<gui::IImageScanConverterManager>& object);
}  // namespace peru
