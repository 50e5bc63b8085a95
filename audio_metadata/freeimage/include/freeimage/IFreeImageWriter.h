#pragma once
// Saves a framework image to a file in the format of the file already there,
// else of the file name's extension. Throws freeimage::CError; the details
// are in getErrorText.

#include "freeimage/IFreeImageErrorListener.h"
#include "peru/IURI.h"
#include "peru/gui/IImage.h"

namespace freeimage {

class IFreeImageWriter : public virtual peru::IBase {
public:
    virtual void saveImage(peru::gui::IImage* image, peru::IURI* target) = 0;
    virtual void onFreeImageError(int format, const char* message) = 0;
    virtual const char16_t* getErrorText() = 0;
};

} // namespace freeimage
