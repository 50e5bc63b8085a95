/*
 * Entry points that read MNG, PNG and JNG through CMNGAnimation. The try forms return null when
 * the data is not in this format, and the load forms turn that null into
 * CFileFormatNotSupportedError. The URI forms open a stream and defer to the stream forms. An
 * image is the canvas of a single state of a freshly loaded animation, taken after the context's
 * first display pass.
 */
#include "peru/gui/format/mng/CMNGLoader.h"

#include "peru/CArray.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/IStreamManager.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/format/mng/CMNGAnimation.h"
#include "peru/gui/format/mng/CMNGAnimationState.h"
#include "peru/gui/format/supportedExtension.h"

namespace peru::gui::format::mng {

namespace {

// Read access for the streams the URI forms open.
constexpr int32_t SHARE_READ = 1;

// Builds an enumeration of the given extension strings; the array starts with room for 10 entries.
P<IEnum> extensionsOf(std::initializer_list<const char*> extensions) {
    P<CArray> list = CArray::create(__FILE__, __LINE__, 10);
    for (const char* extension : extensions) list->add(String(extension).get());
    return list->createEnum();
}

P<CMNGAnimation> loadFrom(IInStream* stream) {
    P<CMNGAnimation> animation = createObject<CMNGAnimation>(__FILE__, __LINE__);
    // load answers false when no header was found; its exceptions for oversized files pass through
    // to the caller.
    if (!animation->load(stream)) return nullptr;
    return animation;
}

}  // namespace

namespace detail {

P<IEnum> CMNGImageExtensions::getSupportedExtensions() { return extensionsOf({".png", ".jng"}); }

P<IEnum> CMNGAnimationExtensions::getSupportedExtensions() {
    return extensionsOf({".mng", ".png", ".jng"});
}

}  // namespace detail

P<IImage> CMNGLoader::tryLoadImage(IInStream* stream, IValueList*, bool) {
    P<CMNGAnimation> animation = loadFrom(stream);
    if (!animation) return nullptr;
    P<IAnimationState> state = animation->createState();
    // createState yields a CMNGAnimationState here, so the cast holds. takeImage moves the canvas
    // out before the animation and the state are released at return.
    return dynamic_cast<CMNGAnimationState&>(*state).getContext()->takeImage();
}

P<IImage> CMNGLoader::tryLoadImage(IURI* uri, IValueList* options, bool flag) {
    // Only this URI form filters by extension before opening the stream; the others open it
    // regardless.
    if (!peru::gui::format::detail::hasSupportedExtension(static_cast<IImageLoader&>(*this), uri))
        return nullptr;
    P<IInStream> stream = openStream(uri, SHARE_READ);
    return tryLoadImage(stream.get(), options, flag);
}

P<IImage> CMNGLoader::loadImage(IInStream* stream, IValueList* options, bool flag) {
    P<IImage> image = tryLoadImage(stream, options, flag);
    if (!image) throw CFileFormatNotSupportedError();
    return image;
}

P<IImage> CMNGLoader::loadImage(IURI* uri, IValueList* options, bool flag) {
    P<IInStream> stream = openStream(uri, SHARE_READ);
    return loadImage(stream.get(), options, flag);
}

P<IAnimation> CMNGLoader::tryLoadAnimation(IInStream* stream, IValueList*, bool) {
    return loadFrom(stream);
}

P<IAnimation> CMNGLoader::tryLoadAnimation(IURI* uri, IValueList* options, bool flag) {
    P<IInStream> stream = openStream(uri, SHARE_READ);
    return tryLoadAnimation(stream.get(), options, flag);
}

P<IAnimation> CMNGLoader::loadAnimation(IInStream* stream, IValueList* options, bool flag) {
    P<IAnimation> animation = tryLoadAnimation(stream, options, flag);
    if (!animation) throw CFileFormatNotSupportedError();
    return animation;
}

P<IAnimation> CMNGLoader::loadAnimation(IURI* uri, IValueList* options, bool flag) {
    P<IInStream> stream = openStream(uri, SHARE_READ);
    return loadAnimation(stream.get(), options, flag);
}

}  // namespace peru::gui::format::mng
