#pragma once
// Writes format 0: a Windows bitmap of 32 bits per pixel (B, G, R, A bytes),
// bottom row first.

#include "peru/CObject.h"
#include "peru/gui/IImageSaver.h"

namespace peru::gui {

class CBitmapImageSaver : public CObject, public virtual IImageSaver {
public:
    static constexpr int HEADER_SIZE = 54;

    bool canSave(int32_t format, IValueList* options, bool flag) override;
    // Writes the bitmap whatever the format; throws CInvalidArgError for an
    // image too large for the bitmap's 32-bit size fields.
    bool trySaveImage(IImage* image, IOutStream* stream, int32_t format, IValueList* options,
                      bool flag) override;
    bool trySaveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                      bool flag) override;
    void saveImage(IImage* image, IOutStream* stream, int32_t format, IValueList* options,
                   bool flag) override;
    void saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                   bool flag) override;
};

}  // namespace peru::gui
