/*
 * Keeps the registered image loaders and savers and picks one for each request; the global
 * instance starts with the bitmap saver. Loading from a stream tries the loader indexed for the
 * URI's extension, then every loader from newest to oldest. Loading from a URI tries the indexed
 * loader, then the loaders in registration order, and throws CError when none yields an image.
 * Saving asks savers from newest to oldest and uses the first that both accepts the format and
 * succeeds. The load and save methods call the try methods and throw CFileFormatNotSupportedError
 * on a null or false result.
 */
#include "peru/gui/CImageManager.h"

#include "peru/CError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/createObject.h"
#include "peru/gui/CBitmapImageSaver.h"
#include "loaderRegistry.h"

namespace peru {

template <>
P<gui::IImageManager>& createGlobalObject<gui::IImageManager>(P<gui::IImageManager>& object) {
    P<gui::CImageManager> manager = createObject<gui::CImageManager>(__FILE__, __LINE__);
    // With the bitmap saver registered, format 0 can be saved from the start.
    manager->registerSaver(createObject<gui::CBitmapImageSaver>(__FILE__, __LINE__).get());
    object = manager;
    return object;
}

}  // namespace peru

namespace peru::gui {

const P<IImageManager>& getImageManager() { return getGlobalObject<IImageManager>(); }

CImageManager::CImageManager()
    : m_loaders(CArray::create(__FILE__, __LINE__, 10)),
      m_savers(CArray::create(__FILE__, __LINE__, 10)) {}

// The extension index is cleared before the loader and saver arrays are released.
CImageManager::~CImageManager() { m_index.clear(); }

P<IImage> CImageManager::tryLoadImage(IInStream* stream, IValueList* options, bool flag) {
    if (!stream) throw CInvalidArgError("CImageManager::tryLoadImage", "stream");
    P<IInStream> source = detail::prepareStream(stream, m_loaders->getSize());
    // An indexed loader that returns null does not end the search; the full scan that follows may
    // ask it again.
    if (IImageLoader* loader = detail::findByExtension(m_index, source->getURI().get())) {
        if (P<IImage> image = loader->tryLoadImage(source.get(), options, flag)) return image;
    }
    return detail::tryEachLastFirst<IImage, IImageLoader>(
        *m_loaders, source.get(),
        [&](IImageLoader* loader) { return loader->tryLoadImage(source.get(), options, flag); });
}

P<IImage> CImageManager::tryLoadImage(IURI* uri, IValueList* options, bool flag) {
    if (!uri) throw CInvalidArgError("CImageManager::tryLoadImage", "uri");
    if (IImageLoader* loader = detail::findByExtension(m_index, uri)) {
        if (P<IImage> image = loader->tryLoadImage(uri, options, flag)) return image;
    }
    // Unlike the stream overload, this scan runs from first to last.
    for (int i = 0; i < m_loaders->getSize(); ++i) {
        auto* loader = tryCast<IImageLoader>(m_loaders->get(i));
        if (!loader) continue;
        if (P<IImage> image = loader->tryLoadImage(uri, options, flag)) return image;
    }
    // This overload throws instead of returning null when no loader can load the URI.
    throw CError(String("could not find a valid image loader for uri: ") + uri->toString());
}

P<IImage> CImageManager::loadImage(IInStream* stream, IValueList* options, bool flag) {
    P<IImage> image = tryLoadImage(stream, options, flag);
    if (!image) throw CFileFormatNotSupportedError(stream ? stream->getURI() : nullptr);
    return image;
}

P<IImage> CImageManager::loadImage(IURI* uri, IValueList* options, bool flag) {
    P<IImage> image = tryLoadImage(uri, options, flag);
    if (!image) throw CFileFormatNotSupportedError(P<IURI>(uri));
    return image;
}

P<IEnum> CImageManager::getSupportedExtensions() {
    P<CArray> extensions = CArray::create(__FILE__, __LINE__, 10);
    // Extensions are gathered in registration order, and duplicates are kept.
    for (int i = 0; i < m_loaders->getSize(); ++i) {
        auto* loader = tryCast<IImageLoader>(m_loaders->get(i));
        P<IEnum> own = loader ? loader->getSupportedExtensions() : nullptr;
        if (!own) continue;
        while (own->hasMoreElements()) extensions->add(own->next().get());
    }
    return extensions->createEnum();
}

bool CImageManager::canSave(int32_t format, IValueList* options, bool flag) {
    // The scan runs newest first, so a saver registered later for the same format takes
    // precedence.
    for (int i = m_savers->getSize() - 1; i >= 0; --i) {
        auto* saver = tryCast<IImageSaver>(m_savers->get(i));
        if (saver && saver->canSave(format, options, flag)) return true;
    }
    return false;
}

bool CImageManager::trySaveImage(IImage* image, IOutStream* stream, int32_t format,
                                 IValueList* options, bool flag) {
    for (int i = m_savers->getSize() - 1; i >= 0; --i) {
        auto* saver = tryCast<IImageSaver>(m_savers->get(i));
        // A saver that accepts the format but fails to save lets the next older saver try.
        if (saver && saver->canSave(format, options, flag) &&
            saver->trySaveImage(image, stream, format, options, flag))
            return true;
    }
    return false;
}

bool CImageManager::trySaveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                                 bool flag) {
    for (int i = m_savers->getSize() - 1; i >= 0; --i) {
        auto* saver = tryCast<IImageSaver>(m_savers->get(i));
        if (saver && saver->canSave(format, options, flag) &&
            saver->trySaveImage(image, uri, format, options, flag))
            return true;
    }
    return false;
}

void CImageManager::saveImage(IImage* image, IOutStream* stream, int32_t format,
                              IValueList* options, bool flag) {
    if (!trySaveImage(image, stream, format, options, flag))
        throw CFileFormatNotSupportedError(stream ? stream->getURI() : nullptr);
}

void CImageManager::saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                              bool flag) {
    if (!trySaveImage(image, uri, format, options, flag))
        throw CFileFormatNotSupportedError(P<IURI>(uri));
}

void CImageManager::registerLoader(IImageLoader* loader) {
    if (!loader) throw CInvalidArgError("CImageManager::registerLoader", "loader");
    m_loaders->add(loader);
    // Each loader's extensions are indexed as it is registered.
    detail::indexExtensions(m_index, loader);
}

void CImageManager::unregisterLoader(IImageLoader* loader) {
    m_loaders->remove(loader);
    // The whole index is dropped, so loaders still registered are found only by the full scans
    // until new registrations index them again.
    m_index.clear();
}

void CImageManager::registerSaver(IImageSaver* saver) {
    if (!saver) throw CInvalidArgError("CImageManager::registerSaver", "saver");
    m_savers->add(saver);
}

void CImageManager::unregisterSaver(IImageSaver* saver) { m_savers->remove(saver); }

}  // namespace peru::gui
