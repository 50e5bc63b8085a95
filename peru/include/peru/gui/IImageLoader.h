#pragma once
// Turns data of one or more picture formats into images. A try operation
// answers null when the data is not of the loader's format; damaged data of a
// recognised format throws (CFileCorruptedError or the format's own error).

#include "peru/IBase.h"
#include "peru/IEnum.h"
#include "peru/IInStream.h"
#include "peru/IURI.h"
#include "peru/IValueList.h"
#include "peru/P.h"
#include "peru/gui/IImage.h"

namespace peru::gui {

class IImageLoader : public virtual IBase {
public:
    virtual P<IImage> tryLoadImage(IInStream* stream, IValueList* options, bool flag) = 0;
    virtual P<IImage> tryLoadImage(IURI* uri, IValueList* options, bool flag) = 0;
    // Throw CFileFormatNotSupportedError where the try form gives null.
    virtual P<IImage> loadImage(IInStream* stream, IValueList* options, bool flag) = 0;
    virtual P<IImage> loadImage(IURI* uri, IValueList* options, bool flag) = 0;
    // IString objects: lower-case extensions with their dot (".gif").
    virtual P<IEnum> getSupportedExtensions() = 0;
};

}  // namespace peru::gui
