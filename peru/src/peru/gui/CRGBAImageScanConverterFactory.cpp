/*
 * Builds image scans that convert between two RGBA pixel formats. tryCreateConverter answers null
 * when the source is missing or either format is not RGBA. createConverter calls it and turns a
 * null result into a CImageConversionError that names both formats.
 */
#include "peru/gui/CRGBAImageScanConverterFactory.h"

#include "peru/createObject.h"
#include "peru/gui/CImageConversionError.h"
#include "peru/gui/CRGBAImageScanConverter.h"
#include "peru/gui/IRGBAPixelFormat.h"

namespace peru::gui {

namespace {

// Null objects print as "null", so the error message can still be built when the source or a
// format is missing.
String describe(const IBase* object) { return object ? object->toString() : String("null"); }

}  // namespace

void CRGBAImageScanConverterFactory::tryCreateConverter(P<IImageScan>& result, IImageScan* source,
                                                        const IPixelFormat* target) {
    // Cleared first so each early return leaves the caller holding null rather than an earlier
    // scan.
    result = nullptr;
    const IRGBAPixelFormat* targetFormat = findRGBAPixelFormat(target, true);
    if (!targetFormat || !source) return;
    const P<IPixelFormat> sourceFormat = source->getPixelFormat();
    if (!findRGBAPixelFormat(sourceFormat.get(), true)) return;
    result = createObject<CRGBAImageScanConverter>(__FILE__, __LINE__, source, *targetFormat);
}

void CRGBAImageScanConverterFactory::createConverter(P<IImageScan>& result, IImageScan* source,
                                                     const IPixelFormat* target) {
    tryCreateConverter(result, source, target);
    if (result) return;
    // The source may be null here, because tryCreateConverter returns quietly for a null source.
    const P<IPixelFormat> sourceFormat = source ? source->getPixelFormat() : nullptr;
    throw CImageConversionError(String("Cannot convert from '") + describe(sourceFormat.get()) +
                                "' to '" + describe(target) + "'.");
}

}  // namespace peru::gui
