#pragma once
// Fixtures of the image library's tests: pictures written with FreeImage
// itself or the Debian tools, framework images with known pixels, and a
// look at the factory's lock and listener slot.

#include <FreeImage.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CFreeImageFactory.h"
#include "audioMetadataTestSupport.h"
#include "currentListener.h"
#include "freeimage/IFreeImageFactory.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"

namespace freeimage::test {

using peru::test::TempFolder;
using peru::test::fileURI;
using peru::test::readFile;
using peru::test::writeFile;

// Blue, green, red, alpha.
struct Pixel {
    uint8_t b, g, r, a;
    bool operator==(const Pixel&) const = default;
};
using PixelFunction = std::function<Pixel(int x, int y)>;

using audio_metadata::test::LogCapture;
using audio_metadata::test::run;
using audio_metadata::test::utf8;

inline std::string utf8(const char16_t* text) {
    return utf8(peru::stringFromWChar(text));
}

inline peru::P<IFreeImageFactory> factory() {
    return peru::getGlobalObject<IFreeImageFactory>();
}

// True when another thread can take the factory's lock at once (the
// framework's mutex lets its owner in again, so this thread cannot tell).
inline bool lockIsFree() {
    const peru::P<peru::IMutex> lock = dynamic_cast<CFreeImageFactory*>(factory().get())->getLock();
    bool taken = false;
    std::thread([&] {
        taken = lock->tryLock(0);
        if (taken) lock->unlock();
    }).join();
    return taken;
}

inline bool listenerSlotIsEmpty() {
    return !getCurrentListener();
}

// A FreeImage bitmap of 24 or 32 bits with the pixels of the function
// (y = 0 is the top row); the caller unloads it.
inline FIBITMAP* makeBitmap(int width, int height, int bpp, const PixelFunction& pixel) {
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, bpp, 0xFF0000, 0xFF00, 0xFF);
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            BYTE* at = row + x * bytes;
            at[FI_RGBA_BLUE] = p.b;
            at[FI_RGBA_GREEN] = p.g;
            at[FI_RGBA_RED] = p.r;
            if (bytes == 4) at[FI_RGBA_ALPHA] = p.a;
        }
    }
    return bitmap;
}

inline void writePicture(const std::string& path, FREE_IMAGE_FORMAT format, int width, int height, int bpp,
                         const PixelFunction& pixel, int flags = 0) {
    FIBITMAP* bitmap = makeBitmap(width, height, bpp, pixel);
    const bool saved = FreeImage_Save(format, bitmap, path.c_str(), flags);
    FreeImage_Unload(bitmap);
    if (!saved) throw std::runtime_error("cannot write " + path);
}

// A framework image in the reader's 4-byte layout.
inline peru::P<peru::gui::CRGBAImage> makeImage(int width, int height, const PixelFunction& pixel) {
    const peru::gui::CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, 8, 24);
    auto image = peru::createObject<peru::gui::CRGBAImage>(__FILE__, __LINE__, peru::gui::CSize(width, height),
                                                           format, width * 4);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(image->getPixels()) + int64_t(y) * image->getStride();
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            row[x * 4] = p.b;
            row[x * 4 + 1] = p.g;
            row[x * 4 + 2] = p.r;
            row[x * 4 + 3] = p.a;
        }
    }
    image->updateOpaque();
    return image;
}

inline Pixel pixelAt(const peru::gui::CRGBAImage& image, int x, int y) {
    const auto* at = static_cast<const uint8_t*>(image.getPixels()) + int64_t(y) * image.getStride() + x * 4;
    return Pixel{at[0], at[1], at[2], at[3]};
}

// The picture of a file as the reader hands it out in 4 bytes per pixel.
inline peru::P<peru::gui::CRGBAImage> readImage(const std::string& path) {
    const peru::P<IFreeImageReader> reader = factory()->createReader(peru::stringFromUTF8(path.c_str()), nullptr);
    reader->open(true);
    peru::P<peru::gui::CRGBAImage> image = reader->createImage();
    reader->close();
    return image;
}

// A colour pattern whose neighbours differ, with an alpha gradient.
inline Pixel pattern(int x, int y) {
    return Pixel{uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t((x * y) & 0xFF), uint8_t(255 - x)};
}

} // namespace freeimage::test
