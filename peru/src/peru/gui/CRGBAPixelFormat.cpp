/*
 * Holds an RGBA pixel layout as a total bit count plus a bit width and a bit offset for each of
 * four channels, indexed 0 red, 1 green, 2 blue and 3 alpha. Every copy from another format goes
 * through copyFrom, which reads the values through the interface getters, so any IRGBAPixelFormat
 * can be the source. Equality compares the same values against any format that findRGBAPixelFormat
 * accepts, and toString prints them.
 */
#include "peru/gui/CRGBAPixelFormat.h"

#include <string>

#include "peru/String.h"
#include "peru/cast.h"

namespace peru::gui {

IRGBAPixelFormat* findRGBAPixelFormat(IBase* object, bool followDelegate) {
    return tryCast<IRGBAPixelFormat>(object, followDelegate);
}

const IRGBAPixelFormat* findRGBAPixelFormat(const IBase* object, bool followDelegate) {
    return tryCast<IRGBAPixelFormat>(object, followDelegate);
}

CRGBAPixelFormat::CRGBAPixelFormat(int bitsPerPixel, int redBits, int redOffset, int greenBits,
                                   int greenOffset, int blueBits, int blueOffset, int alphaBits,
                                   int alphaOffset)
    : m_bitsPerPixel(bitsPerPixel),
      m_bits{redBits, greenBits, blueBits, alphaBits},
      m_offsets{redOffset, greenOffset, blueOffset, alphaOffset} {}

// The bases are built afresh; only the layout values come from other, through copyFrom.
CRGBAPixelFormat::CRGBAPixelFormat(const CRGBAPixelFormat& other)
    : IBase(), IPixelFormat(), IRGBAPixelFormat(), CObject() {
    copyFrom(other);
}

CRGBAPixelFormat::CRGBAPixelFormat(const IRGBAPixelFormat& other) { copyFrom(other); }

CRGBAPixelFormat& CRGBAPixelFormat::operator=(const CRGBAPixelFormat& other) {
    copyFrom(other);
    return *this;
}

CRGBAPixelFormat& CRGBAPixelFormat::operator=(const IRGBAPixelFormat& other) {
    copyFrom(other);
    return *this;
}

void CRGBAPixelFormat::copyFrom(const IRGBAPixelFormat& other) {
    m_bitsPerPixel = other.getBitsPerPixel();
    // Exactly four channels are copied, matching the fixed size of m_bits and m_offsets.
    for (int channel = 0; channel < 4; ++channel) {
        m_bits[channel] = other.getChannelBits(channel);
        m_offsets[channel] = other.getChannelOffset(channel);
    }
}

int CRGBAPixelFormat::getChannelBits(int channel) const {
    // Indices outside 0..3 answer 0 instead of reading past the arrays; getChannelOffset does the
    // same.
    return channel >= 0 && channel < 4 ? m_bits[channel] : 0;
}

int CRGBAPixelFormat::getChannelOffset(int channel) const {
    return channel >= 0 && channel < 4 ? m_offsets[channel] : 0;
}

// Limits are 1..32 bits per pixel, 0..8 bits per channel, offsets 0..31, and each channel must end
// within 32 bits. For example, 8 bits at offset 24 ends at 32 and passes, while 8 bits at offset
// 25 fails.
bool CRGBAPixelFormat::isWellFormed() const {
    if (m_bitsPerPixel < 1 || m_bitsPerPixel > 32) return false;
    for (int channel = 0; channel < 4; ++channel) {
        if (m_bits[channel] < 0 || m_bits[channel] > 8) return false;
        if (m_offsets[channel] < 0 || m_offsets[channel] > 31) return false;
        if (m_offsets[channel] + m_bits[channel] > 32) return false;
    }
    return true;
}

// A format that is not RGBA compares unequal. An RGBA format must match the bits per pixel and
// every channel's width and offset.
bool CRGBAPixelFormat::operator==(const IPixelFormat& other) const {
    const IRGBAPixelFormat* rgba = findRGBAPixelFormat(&other, true);
    if (!rgba) return false;
    if (rgba->getBitsPerPixel() != m_bitsPerPixel) return false;
    for (int channel = 0; channel < 4; ++channel) {
        if (rgba->getChannelBits(channel) != m_bits[channel]) return false;
        if (rgba->getChannelOffset(channel) != m_offsets[channel]) return false;
    }
    return true;
}

String CRGBAPixelFormat::toString() const {
    const std::string text =
        "RGBA pixel format (bpp: " + std::to_string(m_bitsPerPixel) +
        ", r: " + std::to_string(m_bits[0]) + " bits at " + std::to_string(m_offsets[0]) +
        ", g:" + std::to_string(m_bits[1]) + " bits at " + std::to_string(m_offsets[1]) +
        ", b:" + std::to_string(m_bits[2]) + " bits at " + std::to_string(m_offsets[2]) +
        ", a:" + std::to_string(m_bits[3]) + " bits at " + std::to_string(m_offsets[3]) + ")";
    return String(text.c_str());
}

}  // namespace peru::gui
