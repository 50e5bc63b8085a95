/*
 * Each stream kind has a pair of methods that differ only in what an unsupported URI yields, so a
 * caller probing several factories uses the try form and moves on when it gets null. Input kinds
 * take a share mode only; output and input-and-output kinds also take the open mode and the
 * delete-on-close flag.
 */
#pragma once
// The stream factory for files on disk: "file" URIs and URIs without a scheme.
// Input kinds get a CDiskInStream, output kinds a CDiskOutStream and
// input-and-output kinds a CDiskIOStream opened for reading and writing. Other
// URIs get null from the try operations and CFileNotFoundError from the
// others; errors of opening the file pass through from both.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IStreamFactory.h"
#include "peru/P.h"

namespace peru::win32 {

class CDiskStreamFactory : public CObject, public virtual IStreamFactory {
public:
    CDiskStreamFactory() = default;

    // All three input kinds return a CDiskInStream, so a caller may ask for the narrowest
    // interface it needs and still hold a stream that can seek.
    P<IInStream> tryCreateInStream(IURI* uri, int32_t shareMode) override;
    P<IInStream> createInStream(IURI* uri, int32_t shareMode) override;
    P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int32_t shareMode) override;
    P<IResetableInStream> createResetableInStream(IURI* uri, int32_t shareMode) override;
    P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int32_t shareMode) override;
    P<ISeekableInStream> createSeekableInStream(IURI* uri, int32_t shareMode) override;

    // Open mode 2, or 3 on a missing file, writes under a temporary name that takes the target's
    // place only when the stream closes after no failed write; with deleteOnClose the file itself
    // is written instead.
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

    // The stream has both read and write access; with open mode 2 and no delete-on-close it works
    // on a new temporary file, so reads see only what this stream has written.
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
};

} // namespace peru::win32
