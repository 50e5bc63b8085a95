/*
 * Loads one picture at a size derived from a nominal size and the system DPI. A raster file is
 * scaled once, in place, after loading. Any other picture is handed to a cached CAutoScalingImage
 * and rendered at the target size. width and height hold the current target; they start at the
 * nominal size and are reset to it when loading fails.
 */
#include "diravazozo5/CDpiScaledImage.h"

#include "peru/CError.h"
#include "peru/IPathes.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/gui/IImageManager.h"
#include "peru/gui/IRGBAImage.h"
#include "skinGuards.h"

namespace diravazozo5 {

CDpiScaledImage::CDpiScaledImage(const peru::String& path_, int nominalWidth_, int nominalHeight_, bool keepWidth_,
                                 bool keepHeight_)
    : path(path_),
      nominalWidth(nominalWidth_),
      nominalHeight(nominalHeight_),
      width(nominalWidth_),
      height(nominalHeight_),
      keepWidth(keepWidth_),
      keepHeight(keepHeight_) {}

void CDpiScaledImage::load() {
    // Once a raster is loaded, repeat calls do nothing. SVG paths keep no raster, so each call
    // recomputes their target size.
    if (rasterImage) return;
    try {
        peru::P<peru::IURI> uri = peru::getGlobalObject<peru::IPathes>()->pathToURI(path);
        if (!uri) return;
        const int dpi = systemDpi();
        if (uri->getExtension()->endsWith("svg")) {
            isSvg = true;
            // At 144 DPI, a nominal 16 by 16 becomes 24 by 24.
            setTargetSize(dpi * nominalWidth / 96, dpi * nominalHeight / 96);
            return;
        }
        rasterImage = peru::getGlobalObject<peru::gui::IImageManager>()->loadImage(uri.get(), nullptr, true);
        peru::gui::IRGBAImage* pixels = peru::gui::findRGBAImage(rasterImage.get(), true);
        if (!pixels) return;
        const double xFactor = keepWidth ? 1.0 : dpi / 96.0;
        const double yFactor = keepHeight ? 1.0 : dpi / 96.0;
        const peru::gui::CSize natural = pixels->getSize();
        // The natural size cancels out, leaving the nominal size times the factor. For example,
        // natural 32 and nominal 16 at 120 DPI gives 32 × 1.25 × 16 / 32 = 20.
        height = int(natural.height * yFactor * nominalHeight / natural.height);
        width = int(natural.width * xFactor * nominalWidth / natural.width);
        // The throw reaches the catch below, which restores the nominal size and drops both
        // pictures.
        if (width < 1 || height < 1 || width > maximumPictureWidth() || height > maximumPictureHeight())
            throw peru::CError(peru::String("picture size out of range"));
        pixels->scale(peru::gui::CSize(width, height), keepWidth || keepHeight ? 0 : 2);
    } catch (const peru::CException&) {
        width = nominalWidth;
        height = nominalHeight;
        rasterImage = nullptr;
        vectorImage = nullptr;
        logOnce("dpi picture", peru::String("a picture could not be loaded: ") + path);
    }
}

void CDpiScaledImage::setTargetSize(int width_, int height_) {
    if (!rasterImage) {
        // The vector picture is created once and then reused for every later target size.
        if (!vectorImage) vectorImage = peru::createObject<CAutoScalingImage>(__FILE__, __LINE__, path, true);
        try {
            vectorImage->prepare(width_, height_);
        } catch (const peru::CException&) {
            logOnce("dpi picture", peru::String("a picture could not be loaded: ") + path);
        }
    }
    width = width_;
    height = height_;
}

peru::P<peru::gui::IImage> CDpiScaledImage::getImage(int width_, int height_) {
    if (!vectorImage) return rasterImage;
    // A negative dimension asks for the stored target size, so (-1, 20) uses the width and height
    // set last. A 0 passes through, and the vector picture then falls back to its natural size.
    const bool target = width_ < 0 || height_ < 0;
    try {
        return vectorImage->getImage(target ? width : width_, target ? height : height_);
    } catch (const peru::CException&) {
        return nullptr;
    }
}

}  // namespace diravazozo5
