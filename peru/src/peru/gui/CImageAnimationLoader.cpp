/*
 * Makes an image loader usable where an animation loader is wanted. If the loader also implements
 * the animation interface, every call goes straight to it. Otherwise the still image it loads is
 * wrapped in a CImageAnimation. With no loader, the try methods return null and the load methods
 * throw CFileFormatNotSupportedError.
 */
#include "peru/gui/CImageAnimationLoader.h"

#include "peru/CArray.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/CImageAnimation.h"

namespace peru::gui {

namespace {

P<IAnimation> wrap(const P<IImage>& image) {
    // A null image stays null, so a failed try still reports no result.
    if (!image) return nullptr;
    return createObject<CImageAnimation>(__FILE__, __LINE__, image.get());
}

void appendAll(CArray& target, const P<IEnum>& elements) {
    // A null enumeration adds nothing.
    if (!elements) return;
    while (elements->hasMoreElements()) target.add(elements->next().get());
}

}  // namespace

CImageAnimationLoader::CImageAnimationLoader(IImageLoader* loader)
    : m_loader(loader), m_animationLoader(tryCast<IAnimationLoader>(loader)) {}

P<IAnimation> CImageAnimationLoader::tryLoadAnimation(IInStream* stream, IValueList* options,
                                                      bool flag) {
    if (m_animationLoader) return m_animationLoader->tryLoadAnimation(stream, options, flag);
    if (!m_loader) return nullptr;
    return wrap(m_loader->tryLoadImage(stream, options, flag));
}

P<IAnimation> CImageAnimationLoader::tryLoadAnimation(IURI* uri, IValueList* options, bool flag) {
    if (m_animationLoader) return m_animationLoader->tryLoadAnimation(uri, options, flag);
    if (!m_loader) return nullptr;
    return wrap(m_loader->tryLoadImage(uri, options, flag));
}

P<IAnimation> CImageAnimationLoader::loadAnimation(IInStream* stream, IValueList* options,
                                                   bool flag) {
    if (m_animationLoader) return m_animationLoader->loadAnimation(stream, options, flag);
    // The error carries the stream's URI, or null when the stream itself is null.
    if (!m_loader) throw CFileFormatNotSupportedError(stream ? stream->getURI() : nullptr);
    return wrap(m_loader->loadImage(stream, options, flag));
}

P<IAnimation> CImageAnimationLoader::loadAnimation(IURI* uri, IValueList* options, bool flag) {
    if (m_animationLoader) return m_animationLoader->loadAnimation(uri, options, flag);
    if (!m_loader) throw CFileFormatNotSupportedError(P<IURI>(uri));
    return wrap(m_loader->loadImage(uri, options, flag));
}

P<IEnum> CImageAnimationLoader::getSupportedExtensions() {
    P<CArray> extensions = CArray::create(__FILE__, __LINE__, 10);
    // Extensions from the animation loader come first, then those of the plain loader.
    if (m_animationLoader) appendAll(*extensions, m_animationLoader->getSupportedExtensions());
    if (m_loader) appendAll(*extensions, m_loader->getSupportedExtensions());
    return extensions->createEnum();
}

}  // namespace peru::gui
