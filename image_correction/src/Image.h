#pragma once

#include "Colors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zep {

class ImageAnalyzer;

// A non-owning view of a caller's 8-bit RGB or RGBA buffer: rows follow each
// other without padding and the buffer is changed in place. The image owns
// its analyser, created on the first request. Sizes are 64-bit: the entry
// points refuse buffers above 2^31 bytes, but products of the 32-bit fields
// must never wrap.
class Image {
public:
    Image();
    Image(std::uint32_t width, std::uint32_t height, bool hasAlpha, std::uint8_t* data);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::uint64_t pixelCount() const { return std::uint64_t{width} * height; }
    std::uint64_t byteCount() const { return std::uint64_t{bitsPerChannel} * channels * height * width / 8; }
    std::uint8_t* sampleAddress(std::uint32_t x, std::uint32_t y) const {
        return data + (std::size_t{x} + std::size_t{y} * width) * channels;
    }
    std::uint8_t* byteAt(std::size_t index) const { return data + index; }

    RgbColor getPixel(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* sample = sampleAddress(x, y);
        return {sample[0], sample[1], sample[2]};
    }
    void setPixel(std::uint32_t x, std::uint32_t y, RgbColor color) {
        std::uint8_t* sample = sampleAddress(x, y);
        if (channels == 1) {
            sample[0] = static_cast<std::uint8_t>((color.r + color.g + color.b) / 3.0f);
            return;
        }
        sample[0] = color.r;
        sample[1] = color.g;
        sample[2] = color.b;
    }
    HsvColor hsvAt(std::uint32_t x, std::uint32_t y) const { return rgbToHsv(getPixel(x, y)); }

    ImageAnalyzer& analyzer();
    // Makes the analyser count the image as it is now; a new analyser already
    // does.
    void resetAnalyzer();

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 0;
    std::uint8_t* data = nullptr;
    bool hasAlpha = false;
    std::uint32_t bitsPerChannel = 0;
    std::string sourceName;

private:
    std::unique_ptr<ImageAnalyzer> analyzer_;
};

}  // namespace zep
