#pragma once
// A picture whose pixels lie in memory in an RGBA pixel format, rows one
// after another at a fixed stride (negative for bottom-up images).

#include <cstdint>

#include "peru/gui/IImage.h"
#include "peru/gui/IRGBAPixelFormat.h"

namespace peru::gui {

// A colour: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using Color = uint32_t;

class IRGBAImage : public virtual IImage {
public:
    virtual P<IRGBAPixelFormat> getRGBAPixelFormat() const = 0;
    // The lowest address of the pixel block; null when it is empty.
    virtual const void* getBuffer() const = 0;
    virtual void* getBuffer() = 0;
    // |stride x height|.
    virtual int64_t getBufferSize() const = 0;
    // Every pixel becomes the colour with the alpha (2^alpha bits - 1) x
    // opacity; the image is opaque afterwards exactly when opacity is 1.
    virtual void fill(const Color& color, double opacity) = 0;
    // Sets the alpha bits of every pixel and keeps the colour bits.
    virtual void setAlpha(double opacity) = 0;
    // The first byte of row 0, the top row.
    virtual const void* getPixels() const = 0;
    virtual void* getPixels() = 0;
    virtual void setOpaque(bool opaque) = 0;
    // Recomputes the opaque flag from the pixels and answers it.
    virtual bool updateOpaque() = 0;
    virtual int getStride() const = 0;
    // Reverses the pixels of every row.
    virtual void mirror() = 0;
    // Turns the image upside down by negating the stride; moves no pixel.
    virtual void flipVertically() = 0;
    // Replaces the pixels by a resized copy: mode 0 nearest neighbour, 1
    // bilinear, 2 linear-light area average or windowed sinc.
    virtual void scale(const CSize& newSize, int mode) = 0;
};

// The framework's try-cast to IRGBAImage; null when it fails.
IRGBAImage* findRGBAImage(IBase* object, bool followDelegate = true);
const IRGBAImage* findRGBAImage(const IBase* object, bool followDelegate = true);

}  // namespace peru::gui
