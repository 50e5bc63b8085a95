/*
 * Eighteen operations in three groups of six: input, output and combined input-output streams.
 * Each group has a plain, a resettable and a seekable form, and each form comes as a try and
 * create pair. Only output and input-output streams take openMode and deleteOnClose, since an
 * input stream only reads the resource. IStreamManager is itself such a factory and asks its
 * registered factories in order, so the null from a try operation is what lets it move on to the
 * next one.
 */
#pragma once
// Opens streams for URIs of the kinds it knows. Each stream kind has a try
// operation, which answers null when this factory does not serve the URI, and
// a create operation, which throws instead.
//
// shareMode: 0 no sharing, 1 others may read, 2 others may read and write.
// openMode: 1 open an existing resource, 2 create or replace it, 3 open it or
// create it. deleteOnClose removes the resource when the stream is closed.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IIOStream.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/IResetableIOStream.h"
#include "peru/IResetableInStream.h"
#include "peru/IResetableOutStream.h"
#include "peru/ISeekableIOStream.h"
#include "peru/ISeekableInStream.h"
#include "peru/ISeekableOutStream.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru {

// An implementation may serve only some URI kinds. For a URI it does not serve, the try operations
// answer null and the create operations throw.
class IStreamFactory : public virtual IBase {
public:
    // Input forms take only the sharing mode. For example, shareMode 1 lets other openers read the
    // resource while this stream holds it.
    virtual P<IInStream> tryCreateInStream(IURI* uri, int32_t shareMode) = 0;
    virtual P<IInStream> createInStream(IURI* uri, int32_t shareMode) = 0;
    virtual P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int32_t shareMode) = 0;
    virtual P<IResetableInStream> createResetableInStream(IURI* uri, int32_t shareMode) = 0;
    virtual P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int32_t shareMode) = 0;
    virtual P<ISeekableInStream> createSeekableInStream(IURI* uri, int32_t shareMode) = 0;

    // Example: shareMode 1, openMode 3, deleteOnClose true opens the resource or creates it, lets
    // others read it meanwhile, and removes it when the stream is closed.
    virtual P<IOutStream> tryCreateOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                             bool deleteOnClose) = 0;
    virtual P<IOutStream> createOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                          bool deleteOnClose) = 0;
    virtual P<IResetableOutStream> tryCreateResetableOutStream(IURI* uri, int32_t shareMode,
                                                               int32_t openMode,
                                                               bool deleteOnClose) = 0;
    virtual P<IResetableOutStream> createResetableOutStream(IURI* uri, int32_t shareMode,
                                                            int32_t openMode,
                                                            bool deleteOnClose) = 0;
    virtual P<ISeekableOutStream> tryCreateSeekableOutStream(IURI* uri, int32_t shareMode,
                                                             int32_t openMode,
                                                             bool deleteOnClose) = 0;
    virtual P<ISeekableOutStream> createSeekableOutStream(IURI* uri, int32_t shareMode,
                                                          int32_t openMode,
                                                          bool deleteOnClose) = 0;

    // One stream both reads and writes the resource. The seekable form adds seekFromBegin,
    // seekFromEnd and seekRelative; seekFromEnd(-4) on a 10-byte stream moves to position 6.
    virtual P<IIOStream> tryCreateIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                           bool deleteOnClose) = 0;
    virtual P<IIOStream> createIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                        bool deleteOnClose) = 0;
    virtual P<IResetableIOStream> tryCreateResetableIOStream(IURI* uri, int32_t shareMode,
                                                             int32_t openMode,
                                                             bool deleteOnClose) = 0;
    virtual P<IResetableIOStream> createResetableIOStream(IURI* uri, int32_t shareMode,
                                                          int32_t openMode,
                                                          bool deleteOnClose) = 0;
    virtual P<ISeekableIOStream> tryCreateSeekableIOStream(IURI* uri, int32_t shareMode,
                                                           int32_t openMode,
                                                           bool deleteOnClose) = 0;
    virtual P<ISeekableIOStream> createSeekableIOStream(IURI* uri, int32_t shareMode,
                                                        int32_t openMode,
                                                        bool deleteOnClose) = 0;
};

} // namespace peru
