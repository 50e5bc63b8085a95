/*
 * Holds one CDiskIOStream opened with read access only and sends every call to it, so that
 * stream's rules hold unchanged: seeking before the start fails, seeking or skipping past the end
 * does not, markers of other streams raise CCastError and a second close does nothing.
 */
#pragma once
// A seekable input stream over an existing file on disk: a disk stream opened
// for reading only, to which every operation is forwarded.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/ISeekableInStream.h"
#include "peru/ISeekableStream.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/win32/CDiskIOStream.h"

namespace peru::win32 {

class CDiskInStream : public CObject,
                       public virtual ISeekableInStream,
                       public virtual ISeekableStream {
public:
    // The share mode goes to the disk stream as given: ShareExclusive takes its advisory write
    // lock and ShareRead its read lock, and a value outside 0 to 2 raises CInvalidArgError.
    explicit CDiskInStream(const IURI& uri, int32_t shareMode);
    ~CDiskInStream() override;

    CDiskInStream(const CDiskInStream&) = delete;
    CDiskInStream& operator=(const CDiskInStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

    P<IStreamMarker> createMarker() override;
    void resetToMarker(IStreamMarker* marker) override;

    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    P<CDiskIOStream> m_stream;
};

} // namespace peru::win32
