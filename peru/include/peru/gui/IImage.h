#pragma once
// Any picture the framework can draw. Pixels leave it through scans in the
// format the caller asks for.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/CRect.h"
#include "peru/gui/CSize.h"
#include "peru/gui/IImageScan.h"
#include "peru/gui/IImageScanConverterFactory.h"
#include "peru/gui/IPixelFormat.h"

namespace peru::gui {

class IImage : public virtual IBase {
public:
    virtual CSize getSize() const = 0;
    virtual bool isOpaque() const = 0;
    virtual P<IPixelFormat> getPixelFormat() const = 0;
    // A scan of the image (limited to rect when given) in the given format;
    // null when no converter can be made. The flag is handed to the scan.
    // Converters come from factory when given, else from the process-wide
    // converter manager.
    virtual P<IImageScan> tryCreateScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                        IImageScanConverterFactory* factory) const = 0;
    // As tryCreateScan, but throws CImageConversionError instead of null.
    virtual P<IImageScan> createScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                     IImageScanConverterFactory* factory) const = 0;
    // Two slots where other parts of the system may hang an object on the
    // image; the image only keeps and returns the references.
    virtual void setAttachedObject(IBase* object) = 0;
    virtual P<IBase> getAttachedObject() const = 0;
    virtual void setAttachedInterface(IBase* object) = 0;
    virtual P<IBase> getAttachedInterface() const = 0;
};

}  // namespace peru::gui
