#pragma once
// Writes format 2 (PNG) and format 3 (JNG) for the image-saver contract.
// Files are encoded completely in memory before the target is opened, so a
// failed encoding, or a format it does not write, leaves an existing file
// untouched.

#include "peru/CObject.h"
#include "peru/gui/IImageSaver.h"

namespace peru::gui::format::mng {

class CMNGWriter : public CObject, public virtual IImageSaver {
public:
    static constexpr int32_t FORMAT_PNG = 2;
    static constexpr int32_t FORMAT_JNG = 3;

    bool canSave(int32_t format, IValueList* options, bool flag) override;
    // Any other format writes nothing and answers true.
    bool trySaveImage(IImage* image, IOutStream* stream, int32_t format, IValueList* options,
                      bool flag) override;
    bool trySaveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                      bool flag) override;
    void saveImage(IImage* image, IOutStream* stream, int32_t format, IValueList* options,
                   bool flag) override;
    void saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                   bool flag) override;
};

}  // namespace peru::gui::format::mng
