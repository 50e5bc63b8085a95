#pragma once
// A pixel of up to 32 bits read as a little-endian integer of its bytes, with
// red, green, blue and alpha channels of at most 8 bits each at given bit
// offsets. A channel of 0 bits is absent.

#include "peru/gui/IPixelFormat.h"

namespace peru::gui {

class IRGBAPixelFormat : public virtual IPixelFormat {
public:
    virtual int getBitsPerPixel() const = 0;
    virtual int getRedBits() const = 0;
    virtual int getGreenBits() const = 0;
    virtual int getBlueBits() const = 0;
    virtual int getAlphaBits() const = 0;
    virtual int getRedOffset() const = 0;
    virtual int getGreenOffset() const = 0;
    virtual int getBlueOffset() const = 0;
    virtual int getAlphaOffset() const = 0;
    // Channel 0 red, 1 green, 2 blue, 3 alpha.
    virtual int getChannelBits(int channel) const = 0;
    virtual int getChannelOffset(int channel) const = 0;
};

// The framework's try-cast to IRGBAPixelFormat; null when it fails.
IRGBAPixelFormat* findRGBAPixelFormat(IBase* object, bool followDelegate = true);
const IRGBAPixelFormat* findRGBAPixelFormat(const IBase* object, bool followDelegate = true);

}  // namespace peru::gui
