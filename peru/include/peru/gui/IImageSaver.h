#pragma once
// Writes images in numbered formats: 0 Windows bitmap (32 bits per pixel),
// 2 PNG, 3 JNG.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IOutStream.h"
#include "peru/IURI.h"
#include "peru/IValueList.h"
#include "peru/gui/IImage.h"

namespace peru::gui {

class IImageSaver : public virtual IBase {
public:
    virtual bool canSave(int32_t format, IValueList* options, bool flag) = 0;
    virtual bool trySaveImage(IImage* image, IOutStream* stream, int32_t format,
                              IValueList* options, bool flag) = 0;
    virtual bool trySaveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                              bool flag) = 0;
    // Throw CFileFormatNotSupportedError where the try form gives false.
    virtual void saveImage(IImage* image, IOutStream* stream, int32_t format,
                           IValueList* options, bool flag) = 0;
    virtual void saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                           bool flag) = 0;
};

}  // namespace peru::gui
