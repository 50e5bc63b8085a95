/*
 * Turns a URI into a stream with the wanted capability by handing the request to registered
 * IStreamFactory objects. Input, output and combined input-output streams each come in plain,
 * resetable and seekable kinds. Each kind has a try form and a create form that take the same
 * parameters. Factories are added and removed at run time through registerFactory and
 * unregisterFactory, and kept in m_factories as P handles under m_mutex.
 */
#pragma once
// The stream manager: an ordered list of stream factories asked in turn. Every
// operation holds the manager's recursive lock, the factories' own opening
// work included, so streams are opened one at a time and a factory may call
// back into the manager on the same thread.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IStreamManager.h"
#include "peru/P.h"
#include "peru/TCleaningSimpleArray.h"

namespace peru {

// IStreamManager is a virtual base, so a class that also reaches IStreamManager through another
// base shares a single IStreamManager subobject with this one.
class CStreamManager : public CObject, public virtual IStreamManager {
public:
    CStreamManager();
    ~CStreamManager() override;

    CStreamManager(const CStreamManager&) = delete;
    // Copying is deleted, so each manager keeps exactly one factory list and one mutex.
    CStreamManager& operator=(const CStreamManager&) = delete;

    // Takes a bare pointer, but the entry is kept in m_factories as a P<IStreamFactory>; the order
    // of registration is the order in which askFactories asks.
    void registerFactory(IStreamFactory* factory) override;
    void unregisterFactory(IStreamFactory* factory) override;

    // The registered entries and the room reserved for them.
    int getFactoryCount();
    int getFactoryCapacity();

    P<IInStream> tryCreateInStream(IURI* uri, int32_t shareMode) override;
    P<IInStream> createInStream(IURI* uri, int32_t shareMode) override;
    P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int32_t shareMode) override;
    P<IResetableInStream> createResetableInStream(IURI* uri, int32_t shareMode) override;
    P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int32_t shareMode) override;
    P<ISeekableInStream> createSeekableInStream(IURI* uri, int32_t shareMode) override;

    // Output and input-output forms take openMode and deleteOnClose besides shareMode; the input
    // forms above take shareMode alone.
    P<IOutStream> tryCreateOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                     bool deleteOnClose) override;
    P<IOutStream> createOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                  bool deleteOnClose) override;
    P<IResetableOutStream> tryCreateResetableOutStream(IURI* uri, int32_t shareMode,
                                                       int32_t openMode,
                                                       bool deleteOnClose) override;
    P<IResetableOutStream> createResetableOutStream(IURI* uri, int32_t shareMode,
                                                    int32_t openMode,
                                                    bool deleteOnClose) override;
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI* uri, int32_t shareMode,
                                                     int32_t openMode,
                                                     bool deleteOnClose) override;
    P<ISeekableOutStream> createSeekableOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                  bool deleteOnClose) override;

    P<IIOStream> tryCreateIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                   bool deleteOnClose) override;
    P<IIOStream> createIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                bool deleteOnClose) override;
    P<IResetableIOStream> tryCreateResetableIOStream(IURI* uri, int32_t shareMode,
                                                     int32_t openMode,
                                                     bool deleteOnClose) override;
    P<IResetableIOStream> createResetableIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                  bool deleteOnClose) override;
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI* uri, int32_t shareMode,
                                                   int32_t openMode,
                                                   bool deleteOnClose) override;
    P<ISeekableIOStream> createSeekableIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                bool deleteOnClose) override;

private:
    // Asks each factory in registration order; the first non-null answer wins.
    template <class Stream, class Ask>
    P<Stream> askFactories(Ask&& ask);

    P<IMutex> m_mutex; // guards m_factories
    // Kept in registration order, which is the order askFactories walks; getFactoryCount and
    // getFactoryCapacity report on this array.
    TCleaningSimpleArray<P<IStreamFactory>> m_factories;
};

} // namespace peru
