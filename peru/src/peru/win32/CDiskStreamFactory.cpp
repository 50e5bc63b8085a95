/*
 * Creates disk streams for URIs that have no scheme or the file scheme. Every input variant
 * returns a CDiskInStream, every output variant a CDiskOutStream and every input-output variant a
 * CDiskIOStream, so the plain, resetable and seekable variants differ only in the interface
 * returned. Each try method returns null for a URI that is not a disk file, and its create
 * counterpart turns that null into CFileNotFoundError. Errors raised while opening the file
 * propagate from both.
 */
#include "peru/win32/CDiskStreamFactory.h"

#include "peru/CFileNotFoundError.h"
#include "peru/createObject.h"
#include "peru/win32/CDiskIOStream.h"
#include "peru/win32/CDiskInStream.h"
#include "peru/win32/CDiskOutStream.h"

namespace peru::win32 {

namespace {

// A null URI counts as not a disk file, so try methods return null for it and create methods throw
// not found.
bool isDiskFile(const IURI* uri) {
    return uri && (!uri->hasScheme() || uri->isScheme(String("file")));
}

template <class Stream>
P<Stream> orNotFound(P<Stream> stream, IURI* uri) {
    if (!stream) throw CFileNotFoundError(P<IURI>(uri));
    return stream;
}

// CDiskInStream opens with OpenExisting, so a missing file throws from its constructor rather than
// returning null.
P<CDiskInStream> makeIn(IURI* uri, int32_t shareMode) {
    if (!isDiskFile(uri)) return nullptr;
    return createObject<CDiskInStream>(__FILE__, __LINE__, *uri, shareMode);
}

// Passes openMode and deleteOnClose to CDiskIOStream unchanged, with write access only.
P<CDiskOutStream> makeOut(IURI* uri, int32_t shareMode, int32_t openMode, bool deleteOnClose) {
    if (!isDiskFile(uri)) return nullptr;
    return createObject<CDiskOutStream>(__FILE__, __LINE__, *uri, shareMode, openMode,
                                        deleteOnClose);
}

// Read and write access together give a read-write descriptor, and share-lock conflicts are waited
// out unless shareMode is ShareReadWrite.
P<CDiskIOStream> makeIO(IURI* uri, int32_t shareMode, int32_t openMode, bool deleteOnClose) {
    if (!isDiskFile(uri)) return nullptr;
    return createObject<CDiskIOStream>(__FILE__, __LINE__, *uri, shareMode, openMode,
                                       CDiskIOStream::AccessRead | CDiskIOStream::AccessWrite,
                                       deleteOnClose);
}

} // namespace

// Only the scheme decides whether null is returned; a disk URI whose file is missing still throws.
P<IInStream> CDiskStreamFactory::tryCreateInStream(IURI* uri, int32_t shareMode) {
    return makeIn(uri, shareMode);
}

// Returns the same stream as tryCreateInStream, but a non-disk URI throws CFileNotFoundError
// instead of returning null.
P<IInStream> CDiskStreamFactory::createInStream(IURI* uri, int32_t shareMode) {
    return orNotFound(tryCreateInStream(uri, shareMode), uri);
}

// The same CDiskInStream serves here through its marker methods.
P<IResetableInStream> CDiskStreamFactory::tryCreateResetableInStream(IURI* uri,
                                                                     int32_t shareMode) {
    return makeIn(uri, shareMode);
}

P<IResetableInStream> CDiskStreamFactory::createResetableInStream(IURI* uri, int32_t shareMode) {
    return orNotFound(tryCreateResetableInStream(uri, shareMode), uri);
}

// The same CDiskInStream serves here through its seek methods.
P<ISeekableInStream> CDiskStreamFactory::tryCreateSeekableInStream(IURI* uri,
                                                                   int32_t shareMode) {
    return makeIn(uri, shareMode);
}

P<ISeekableInStream> CDiskStreamFactory::createSeekableInStream(IURI* uri, int32_t shareMode) {
    return orNotFound(tryCreateSeekableInStream(uri, shareMode), uri);
}

// The stream is write-only, so read calls are not available through it.
P<IOutStream> CDiskStreamFactory::tryCreateOutStream(IURI* uri, int32_t shareMode,
                                                     int32_t openMode, bool deleteOnClose) {
    return makeOut(uri, shareMode, openMode, deleteOnClose);
}

P<IOutStream> CDiskStreamFactory::createOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                  bool deleteOnClose) {
    return orNotFound(tryCreateOutStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<IResetableOutStream> CDiskStreamFactory::tryCreateResetableOutStream(IURI* uri,
                                                                       int32_t shareMode,
                                                                       int32_t openMode,
                                                                       bool deleteOnClose) {
    return makeOut(uri, shareMode, openMode, deleteOnClose);
}

P<IResetableOutStream> CDiskStreamFactory::createResetableOutStream(IURI* uri, int32_t shareMode,
                                                                    int32_t openMode,
                                                                    bool deleteOnClose) {
    return orNotFound(tryCreateResetableOutStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<ISeekableOutStream> CDiskStreamFactory::tryCreateSeekableOutStream(IURI* uri,
                                                                     int32_t shareMode,
                                                                     int32_t openMode,
                                                                     bool deleteOnClose) {
    return makeOut(uri, shareMode, openMode, deleteOnClose);
}

P<ISeekableOutStream> CDiskStreamFactory::createSeekableOutStream(IURI* uri, int32_t shareMode,
                                                                  int32_t openMode,
                                                                  bool deleteOnClose) {
    return orNotFound(tryCreateSeekableOutStream(uri, shareMode, openMode, deleteOnClose), uri);
}

// Whether the file is created, and whether it is removed at close, follows openMode and
// deleteOnClose exactly as for output streams.
P<IIOStream> CDiskStreamFactory::tryCreateIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                   bool deleteOnClose) {
    return makeIO(uri, shareMode, openMode, deleteOnClose);
}

P<IIOStream> CDiskStreamFactory::createIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                bool deleteOnClose) {
    return orNotFound(tryCreateIOStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<IResetableIOStream> CDiskStreamFactory::tryCreateResetableIOStream(IURI* uri,
                                                                     int32_t shareMode,
                                                                     int32_t openMode,
                                                                     bool deleteOnClose) {
    return makeIO(uri, shareMode, openMode, deleteOnClose);
}

P<IResetableIOStream> CDiskStreamFactory::createResetableIOStream(IURI* uri, int32_t shareMode,
                                                                  int32_t openMode,
                                                                  bool deleteOnClose) {
    return orNotFound(tryCreateResetableIOStream(uri, shareMode, openMode, deleteOnClose), uri);
}

P<ISeekableIOStream> CDiskStreamFactory::tryCreateSeekableIOStream(IURI* uri, int32_t shareMode,
                                                                   int32_t openMode,
                                                                   bool deleteOnClose) {
    return makeIO(uri, shareMode, openMode, deleteOnClose);
}

P<ISeekableIOStream> CDiskStreamFactory::createSeekableIOStream(IURI* uri, int32_t shareMode,
                                                                int32_t openMode,
                                                                bool deleteOnClose) {
    return orNotFound(tryCreateSeekableIOStream(uri, shareMode, openMode, deleteOnClose), uri);
}

} // namespace peru::win32
