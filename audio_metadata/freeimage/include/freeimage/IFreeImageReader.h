#pragma once
// Loads one picture (a file or a caller's buffer), turns it upright by its
// EXIF orientation and hands out its pixels cropped, scaled and centred in a
// canvas of the wanted size. A successful open holds the factory's lock until
// close, so a reader is closed as soon as its pixels are out.
//
//   P<IFreeImageReader> reader = factory->createReader(path, nullptr);
//   reader->setTargetSize(200, 200, true, true);
//   reader->open(true);                       // throws freeimage::CError
//   P<peru::gui::CRGBAImage> image = reader->createImage();
//   reader->close();

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"

namespace freeimage {

// Right and bottom are exclusive.
struct ImageRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ImageRect&) const = default;
};

// Orientation kinds: what the picture needs to stand upright.
enum OrientationKind { ORIENTATION_UPRIGHT = 1, ORIENTATION_TURN_CLOCKWISE = 2, ORIENTATION_HALF_TURN = 3,
                       ORIENTATION_TURN_ANTICLOCKWISE = 4 };

class IFreeImageReader : public virtual peru::IBase {
public:
    // Loads the pixels (24-bit pictures stay 3 bytes per pixel only when
    // want32Bits is false); throws freeimage::CError with the reader closed.
    virtual void open(bool want32Bits) = 0;
    // Reads the sizes and tags without the pixels; never throws.
    virtual void openOnlyMetadata() = 0;
    // An extra turn by an orientation kind, or by an angle (anticlockwise).
    virtual void setOrientation(int kind) = 0;
    virtual void setRotationAngle(double radians) = 0;
    virtual int getOriginalWidth() = 0;
    virtual int getOriginalHeight() = 0;
    // The canvas size after an open.
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual void setTargetSize(int width, int height, bool allowEnlarge, bool fitToTarget) = 0;
    // Fractions of the picture's width and height.
    virtual void setCropRect(double left, double top, double width, double height) = 0;
    virtual peru::P<peru::gui::CRGBAPixelFormat> getPixelFormat() = 0;
    // Writes the canvas, rows top-down, stride bytes apart.
    virtual void copyPixels(void* buffer, int stride) = 0;
    virtual peru::P<peru::gui::CRGBAImage> createImage() = 0;
    virtual void close() = 0;
    virtual const char16_t* getErrorText() = 0;
    virtual const char* getDateTime() = 0;
    virtual const char* getModel() = 0;
    virtual int getOrientation() = 0;
    // The alpha byte of the border bands of 4-byte output.
    virtual void setFillAlpha(int alpha) = 0;
    virtual ImageRect getImageRect() = 0;
};

} // namespace freeimage
