/*
 * Keeps an ordered registry of stream factories and opens streams by offering a URI to each
 * factory in turn. Every try method runs askFactories with a lambda for one stream kind and
 * returns the first non-null stream, or null if no factory produced one. Each create method wraps
 * the matching try method and turns null into a not-found error for the URI. The mutex covers
 * registration, the count queries and the whole search.
 */
#include "peru/CStreamManager.h"

#include "peru/CFileNotFoundError.h"
#include "peru/CMutexLock.h"

namespace peru {

namespace {

// Passed to the container's constructor and used as the initial reserve for the factory list.
constexpr int FACTORY_GROWTH_STEP = 10;

template <class Stream>
P<Stream> orNotFound(P<Stream> stream, IURI* uri) {
    if (!stream) throw CFileNotFoundError(P<IURI>(uri));
    return stream;
}

} // namespace

CStreamManager::CStreamManager() : m_mutex(createMutex()), m_factories(FACTORY_GROWTH_STEP) {}

CStreamManager::~CStreamManager() = default;

void CStreamManager::registerFactory(IStreamFactory* factory) {
    CMutexLock lock(m_mutex);
    // The manager keeps its own reference to the factory. Registering the same pointer twice gives
    // it two entries.
    m_factories.add(P<IStreamFactory>(factory));
}

void CStreamManager::unregisterFactory(IStreamFactory* factory) {
    CMutexLock lock(m_mutex);
    // Matches by pointer identity and removes only the first match. An unregistered pointer is
    // ignored.
    const int position =
        m_factories.findIf([factory](const P<IStreamFactory>& entry) { return entry.get() == factory; });
    if (position >= 0) m_factories.removeAt(position);
}

int CStreamManager::getFactoryCount() {
    CMutexLock lock(m_mutex);
    return m_factories.getCount();
}

// Reports the container's allocated slots, which can be larger than the factory count.
int CStreamManager::getFactoryCapacity() {
    CMutexLock lock(m_mutex);
    return m_factories.getCapacity();
}

template <class Stream, class Ask>
P<Stream> CStreamManager::askFactories(Ask&& ask) {
    CMutexLock lock(m_mutex);
    // A factory may unregister itself or others while it is asked, so the
    // count is read anew on every step and the factory is held meanwhile.
    for (int i = 0; i < m_factories.getCount(); ++i) {
        // Holding a reference keeps the factory alive even if it is unregistered while it is being
        // asked.
        P<IStreamFactory> factory = m_factories[i];
        // The first factory returning a stream ends the search, so registration order decides
        // which one handles a URI.
        if (P<Stream> stream = ask(factory.get())) return stream;
    }
    return P<Stream>();
}

P<IInStream> CStreamManager::tryCreateInStream(IURI* uri, int32_t shareMode) {
    // All try methods follow this same pattern: they forward their own arguments unchanged to the
    // factory method of the same name.
    return askFactories<IInStream>(
        [&](IStreamFactory* f) { return f->tryCreateInStream(uri, shareMode); });
}

P<IInStream> CStreamManager::createInStream(IURI* uri, int32_t shareMode) {
    // Every create method fails with CFileNotFoundError whenever no factory produced a stream,
    // even if the file exists but no factory supports the URI.
    return orNotFound(tryCreateInStream(uri, shareMode), uri);
}

P<IResetableInStream> CStreamManager::tryCreateResetableInStream(IURI* uri, int32_t shareMode) {
    return askFactories<IResetableInStream>(
        [&](IStreamFactory* f) { return f->tryCreateResetableInStream(uri, shareMode); });
}

P<IResetableInStream> CStreamManager::createResetableInStream(IURI* uri, int32_t shareMode) {
    return orNotFound(tryCreateResetableInStream(uri, shareMode), uri);
}

P<ISeekableInStream> CStreamManager::tryCreateSeekableInStream(IURI* uri, int32_t shareMode) {
    return askFactories<ISeekableInStream>(
        [&](IStreamFactory* f) { return f->tryCreateSeekableInStream(uri, shareMode); });
}

P<ISeekableInStream> CStreamManager::createSeekableInStream(IURI* uri, int32_t shareMode) {
    return orNotFound(tryCreateSeekableInStream(uri, shareMode), uri);
}

P<IOutStream> CStreamManager::tryCreateOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                 bool deleteOnClose) {
    // The output variants also pass the open mode and the delete-on-close flag on to each factory
    // unchanged.
    return askFactories<IOutStream>([&](IStreamFactory* f) {
        return f->tryCreateOutStream(uri, shareMode, openMode, deleteOnClose);
    });
}

P<IOutStream> CStreamManager::createOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                              bool deleteOnClose) {
    return orNotFound(tryCreateOutStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<IResetableOutStream> CStreamManager::tryCreateResetableOutStream(IURI* uri, int32_t shareMode,
                                                                   int32_t openMode,
                                                                   bool deleteOnClose) {
    return askFactories<IResetableOutStream>([&](IStreamFactory* f) {
        return f->tryCreateResetableOutStream(uri, shareMode, openMode, deleteOnClose);
    });
}

P<IResetableOutStream> CStreamManager::createResetableOutStream(IURI* uri, int32_t shareMode,
                                                                int32_t openMode,
                                                                bool deleteOnClose) {
    return orNotFound(tryCreateResetableOutStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<ISeekableOutStream> CStreamManager::tryCreateSeekableOutStream(IURI* uri, int32_t shareMode,
                                                                 int32_t openMode,
                                                                 bool deleteOnClose) {
    return askFactories<ISeekableOutStream>([&](IStreamFactory* f) {
        return f->tryCreateSeekableOutStream(uri, shareMode, openMode, deleteOnClose);
    });
}

P<ISeekableOutStream> CStreamManager::createSeekableOutStream(IURI* uri, int32_t shareMode,
                                                              int32_t openMode,
                                                              bool deleteOnClose) {
    return orNotFound(tryCreateSeekableOutStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<IIOStream> CStreamManager::tryCreateIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                               bool deleteOnClose) {
    // The combined input/output variants are searched the same way, only with the IIOStream
    // interface as the result type.
    return askFactories<IIOStream>([&](IStreamFactory* f) {
        return f->tryCreateIOStream(uri, shareMode, openMode, deleteOnClose);
    });
}

P<IIOStream> CStreamManager::createIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                            bool deleteOnClose) {
    return orNotFound(tryCreateIOStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<IResetableIOStream> CStreamManager::tryCreateResetableIOStream(IURI* uri, int32_t shareMode,
                                                                 int32_t openMode,
                                                                 bool deleteOnClose) {
    return askFactories<IResetableIOStream>([&](IStreamFactory* f) {
        // This resetable input/output variant is the one used for recordings, such as by the
        // resetable input emulator.
        return f->tryCreateResetableIOStream(uri, shareMode, openMode, deleteOnClose);
    });
}

P<IResetableIOStream> CStreamManager::createResetableIOStream(IURI* uri, int32_t shareMode,
                                                              int32_t openMode,
                                                              bool deleteOnClose) {
    return orNotFound(tryCreateResetableIOStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<ISeekableIOStream> CStreamManager::tryCreateSeekableIOStream(IURI* uri, int32_t shareMode,
                                                               int32_t openMode,
                                                               bool deleteOnClose) {
    return askFactories<ISeekableIOStream>([&](IStreamFactory* f) {
        return f->tryCreateSeekableIOStream(uri, shareMode, openMode, deleteOnClose);
    });
}

P<ISeekableIOStream> CStreamManager::createSeekableIOStream(IURI* uri, int32_t shareMode,
                                                            int32_t openMode,
                                                            bool deleteOnClose) {
    // The last variant, with the same not-found rule as the other create methods.
    return orNotFound(tryCreateSeekableIOStream(uri, shareMode, openMode, deleteOnClose), uri);
}

} // namespace peru
