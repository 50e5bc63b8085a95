#pragma once
// Makes scans that read another scan and hand out its rows in a target
// pixel format.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/IImageScan.h"
#include "peru/gui/IPixelFormat.h"

namespace peru::gui {

class IImageScanConverterFactory : public virtual IBase {
public:
    // Null in result when this factory cannot convert.
    virtual void tryCreateConverter(P<IImageScan>& result, IImageScan* source,
                                    const IPixelFormat* target) = 0;
    // As tryCreateConverter, but throws CImageConversionError instead of
    // answering null.
    virtual void createConverter(P<IImageScan>& result, IImageScan* source,
                                 const IPixelFormat* target) = 0;
};

}  // namespace peru::gui
