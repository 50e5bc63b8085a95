/*
 * Keeps animation loaders in an array plus an index by file extension. Loading from a stream
 * prepares the stream and hands the loaders to detail::tryEachLastFirst. Loading from a URI asks
 * only the loader the index finds for its extension. The load variants wrap the try variants and
 * throw when no animation results. The global instance comes with an image animation loader built
 * on the global image manager.
 */
#include "peru/gui/CAnimationManager.h"

#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/createObject.h"
#include "peru/gui/CImageAnimationLoader.h"
#include "peru/gui/IImageManager.h"
#include "loaderRegistry.h"

namespace peru {

template <>
P<gui::IAnimationManager>& createGlobalObject<gui::IAnimationManager>(
    P<gui::IAnimationManager>& object) {
    P<gui::CAnimationManager> manager = createObject<gui::CAnimationManager>(__FILE__, __LINE__);
    manager->registerLoader(
        createObject<gui::CImageAnimationLoader>(__FILE__, __LINE__,
                                                 gui::getImageManager().get())
            .get());
    object = manager;
    return object;
}

}  // namespace peru

namespace peru::gui {

const P<IAnimationManager>& getAnimationManager() { return getGlobalObject<IAnimationManager>(); }

CAnimationManager::CAnimationManager() : m_loaders(CArray::create(__FILE__, __LINE__, 10)) {}

CAnimationManager::~CAnimationManager() { m_index.clear(); }

P<IAnimation> CAnimationManager::tryLoadAnimation(IInStream* stream, IValueList* options,
                                                  bool flag) {
    if (!stream) throw CInvalidArgError("CAnimationManager::tryLoadAnimation", "stream");
    // Each loader receives the prepared source, not the caller's stream; the loader count is
    // passed to prepareStream.
    P<IInStream> source = detail::prepareStream(stream, m_loaders->getSize());
    return detail::tryEachLastFirst<IAnimation, IAnimationLoader>(
        *m_loaders, source.get(), [&](IAnimationLoader* loader) {
            return loader->tryLoadAnimation(source.get(), options, flag);
        });
}

P<IAnimation> CAnimationManager::tryLoadAnimation(IURI* uri, IValueList* options, bool flag) {
    if (!uri) throw CInvalidArgError("CAnimationManager::tryLoadAnimation", "uri");
    IAnimationLoader* loader = detail::findByExtension(m_index, uri);
    // A URI whose extension no loader is indexed for yields null rather than an exception.
    return loader ? loader->tryLoadAnimation(uri, options, flag) : nullptr;
}

P<IAnimation> CAnimationManager::loadAnimation(IInStream* stream, IValueList* options, bool flag) {
    P<IAnimation> animation = tryLoadAnimation(stream, options, flag);
    // The error names the stream's URI.
    if (!animation) throw CFileFormatNotSupportedError(stream ? stream->getURI() : nullptr);
    return animation;
}

P<IAnimation> CAnimationManager::loadAnimation(IURI* uri, IValueList* options, bool flag) {
    P<IAnimation> animation = tryLoadAnimation(uri, options, flag);
    if (!animation) throw CFileFormatNotSupportedError(P<IURI>(uri));
    return animation;
}

P<IEnum> CAnimationManager::getSupportedExtensions() {
    P<CArray> extensions = CArray::create(__FILE__, __LINE__, 10);
    for (int i = 0; i < m_loaders->getSize(); ++i) {
        // Entries that are not animation loaders, or that return no enumeration, are skipped;
        // extensions that several loaders share appear once per loader.
        auto* loader = tryCast<IAnimationLoader>(m_loaders->get(i));
        P<IEnum> own = loader ? loader->getSupportedExtensions() : nullptr;
        if (!own) continue;
        while (own->hasMoreElements()) extensions->add(own->next().get());
    }
    return extensions->createEnum();
}

void CAnimationManager::registerLoader(IAnimationLoader* loader) {
    if (!loader) throw CInvalidArgError("CAnimationManager::registerLoader", "loader");
    m_loaders->add(loader);
    // Registration fills both the array and the extension index.
    detail::indexExtensions(m_index, loader);
}

void CAnimationManager::unregisterLoader(IAnimationLoader* loader) {
    m_loaders->remove(loader);
    // The whole extension index is emptied, including the entries of loaders that stay registered.
    m_index.clear();
}

}  // namespace peru::gui
