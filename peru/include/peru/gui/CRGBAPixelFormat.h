#pragma once
// An RGBA pixel format held by value: built on the stack, copied into images
// and scans and compared. Also a reference-counted object so that it can be
// handed out as IPixelFormat.

#include "peru/CObject.h"
#include "peru/gui/IRGBAPixelFormat.h"

namespace peru::gui {

class CRGBAPixelFormat : public CObject, public virtual IRGBAPixelFormat {
public:
    CRGBAPixelFormat() = default;
    CRGBAPixelFormat(int bitsPerPixel, int redBits, int redOffset, int greenBits, int greenOffset,
                     int blueBits, int blueOffset, int alphaBits, int alphaOffset);
    // Copies only the layout; the copy is a fresh object with its own count.
    CRGBAPixelFormat(const CRGBAPixelFormat& other);
    CRGBAPixelFormat(const IRGBAPixelFormat& other);
    CRGBAPixelFormat& operator=(const CRGBAPixelFormat& other);
    CRGBAPixelFormat& operator=(const IRGBAPixelFormat& other);

    int getBitsPerPixel() const override { return m_bitsPerPixel; }
    int getRedBits() const override { return m_bits[0]; }
    int getGreenBits() const override { return m_bits[1]; }
    int getBlueBits() const override { return m_bits[2]; }
    int getAlphaBits() const override { return m_bits[3]; }
    int getRedOffset() const override { return m_offsets[0]; }
    int getGreenOffset() const override { return m_offsets[1]; }
    int getBlueOffset() const override { return m_offsets[2]; }
    int getAlphaOffset() const override { return m_offsets[3]; }
    int getChannelBits(int channel) const override;
    int getChannelOffset(int channel) const override;

    // (bits per pixel + 7) / 8.
    int getBytesPerPixel() const { return (m_bitsPerPixel + 7) / 8; }
    // True when the pixel has 1 to 32 bits and every channel has at most 8
    // bits inside a 32-bit value: the layouts that pixel code can address.
    bool isWellFormed() const;

    // Equal when the other format is an RGBA format with the same bits per
    // pixel, channel bit counts and offsets.
    bool operator==(const IPixelFormat& other) const;
    bool operator!=(const IPixelFormat& other) const { return !(*this == other); }

    String toString() const override;

private:
    void copyFrom(const IRGBAPixelFormat& other);

    int m_bitsPerPixel = 0;
    int m_bits[4] = {0, 0, 0, 0};
    int m_offsets[4] = {0, 0, 0, 0};
};

}  // namespace peru::gui
