#pragma once
// The registry of converter factories behind getImageScanConverterManager.
// Not locked: factories are registered before converters are asked for.

#include <vector>

#include "peru/CObject.h"
#include "peru/gui/IImageScanConverterManager.h"

namespace peru::gui {

class CImageScanConverterManager : public CObject, public virtual IImageScanConverterManager {
public:
    void tryCreateConverter(P<IImageScan>& result, IImageScan* source,
                            const IPixelFormat* target) override;
    void createConverter(P<IImageScan>& result, IImageScan* source,
                         const IPixelFormat* target) override;
    void addFactory(IImageScanConverterFactory* factory) override;
    void removeFactory(IImageScanConverterFactory* factory) override;

private:
    std::vector<P<IImageScanConverterFactory>> m_factories;
};

}  // namespace peru::gui
