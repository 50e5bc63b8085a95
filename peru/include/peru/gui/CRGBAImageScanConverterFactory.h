/*
 * Each factory call takes a source scan and a target pixel format, and hands back the new
 * converter scan through the result reference instead of a return value.
 */
#pragma once
// Makes converters between any two RGBA pixel formats.

#include "peru/CObject.h"
#include "peru/gui/IImageScanConverterFactory.h"

namespace peru::gui {

class CRGBAImageScanConverterFactory : public CObject, public virtual IImageScanConverterFactory {
public:
    void tryCreateConverter(P<IImageScan>& result, IImageScan* source,
                            const IPixelFormat* target) override;
    void createConverter(P<IImageScan>& result, IImageScan* source,
                         const IPixelFormat* target) override;
};

}  // namespace peru::gui
