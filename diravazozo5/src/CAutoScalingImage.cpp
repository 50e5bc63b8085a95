/*
 * Gives a picture from a file at a requested pixel size. Raster files are loaded once through the
 * framework's image manager and returned as loaded. SVG files are measured once, kept as text, and
 * rendered at each requested size. load runs lazily on the first call to prepare, getImage or
 * getNaturalSize, and fills in the natural size, the raster picture or the SVG text. With
 * cacheRendered, render keeps its last bitmap in image, so a repeat request for the same size
 * returns that bitmap without rendering again.
 */
#include "diravazozo5/CAutoScalingImage.h"

#include "peru/CException.h"
#include "peru/CStringOutStream.h"
#include "peru/CValueList.h"
#include "peru/IPathes.h"
#include "peru/IStreamManager.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/gui/IImageManager.h"
#include "peru/gui/format/svg/CSvgLoader.h"
#include "skinGuards.h"

namespace diravazozo5 {

namespace {

constexpr int SHARE_READ = 1;

}  // namespace

CAutoScalingImage::CAutoScalingImage(const peru::String& path_, bool cacheRendered_)
    : path(path_), cacheRendered(cacheRendered_) {}

void CAutoScalingImage::load() {
    loaded = true;
    // -1 means there is no natural size until a load succeeds, and targetSize then gives a size
    // that render refuses.
    naturalWidth = naturalHeight = -1;
    image = nullptr;
    svgDocument = peru::null;
    peru::P<peru::IURI> uri = peru::getGlobalObject<peru::IPathes>()->pathToURI(path);
    // Only the extension decides the kind. A path that gives no URI leaves isSvg false and nothing
    // loaded.
    isSvg = uri && uri->getExtension()->endsWith("svg");
    if (!uri) return;
    if (!isSvg) {
        image = peru::getGlobalObject<peru::gui::IImageManager>()->loadImage(uri.get(), nullptr, true);
        if (!image) return;
        naturalWidth = image->getSize().width;
        naturalHeight = image->getSize().height;
        return;
    }
    peru::P<peru::IInStream> stream = peru::openStream(uri.get(), SHARE_READ);
    auto text = peru::createObject<peru::CStringOutStream>(__FILE__, __LINE__, 0);
    text->writeFrom(stream.get(), nullptr, 65536);
    const peru::String document = text->getString();
    auto loader = peru::createObject<peru::gui::format::svg::CSvgLoader>(__FILE__, __LINE__);
    try {
        // Measuring first rejects a document that has no shapes or does not parse. On failure
        // svgDocument stays null, so every later render returns null.
        loader->measureDocument(document, documentWidth, documentHeight);
    } catch (const peru::CException&) {
        logOnce("svg refused", peru::String("an SVG picture without shapes or not parsable was ignored: ") + path);
        return;
    }
    svgDocument = document;
    // Rounded to the nearest pixel, so a measured width of 23.6 gives 24.
    naturalWidth = int(documentWidth + 0.5);
    naturalHeight = int(documentHeight + 0.5);
}

Size CAutoScalingImage::targetSize(int width, int height) const {
    // Only a request with both dimensions positive counts, so (0, 40) falls back to the natural
    // size.
    if (width > 0 && height > 0) return Size{width, height};
    return Size{naturalWidth, naturalHeight};
}

peru::P<peru::gui::IImage> CAutoScalingImage::render(int width, int height) {
    // The cached SVG bitmap is dropped first, so a failed render leaves no picture of the wrong
    // size behind.
    if (isSvg) image = nullptr;
    // The document is null for raster files and for SVG files that failed to load, so both give
    // null here.
    if (svgDocument.get()->isNull()) return nullptr;
    const Size target = targetSize(width, height);
    if (target.width < 1 || target.height < 1) return nullptr;
    if (target.width > maximumPictureWidth() || target.height > maximumPictureHeight()) {
        logOnce("svg size", peru::String("an SVG picture larger than the screen was not rendered: ") + path);
        return nullptr;
    }
    auto options = peru::createObject<peru::CValueList>(__FILE__, __LINE__, true);
    options->setInt(peru::String("width"), target.width);
    options->setInt(peru::String("height"), target.height);
    options->setInt(peru::String("box"), 1);
    auto loader = peru::createObject<peru::gui::format::svg::CSvgLoader>(__FILE__, __LINE__);
    peru::P<peru::gui::IImage> rendered;
    try {
        rendered = loader->renderDocument(svgDocument, options.get());
    } catch (const peru::CException&) {
        logOnce("svg render", peru::String("an SVG picture could not be rendered: ") + path);
        return nullptr;
    }
    // Without cacheRendered nothing is kept, so getImage renders again on every call.
    if (cacheRendered) image = rendered;
    return rendered;
}

void CAutoScalingImage::prepare(int width, int height) {
    // Rendering ahead of time is only useful when the result is kept, so without caching this does
    // nothing.
    if (!cacheRendered) return;
    if (!loaded) load();
    if (!isSvg) return;
    const Size target = targetSize(width, height);
    if (image && image->getSize().width == target.width && image->getSize().height == target.height) return;
    render(width, height);
}

peru::P<peru::gui::IImage> CAutoScalingImage::getImage(int width, int height) {
    if (!loaded) load();
    if (!isSvg) return image;
    const Size target = targetSize(width, height);
    if (image && image->getSize().width == target.width && image->getSize().height == target.height) return image;
    return render(width, height);
}

Size CAutoScalingImage::getNaturalSize() {
    if (!loaded) load();
    return Size{naturalWidth, naturalHeight};
}

}  // namespace diravazozo5
