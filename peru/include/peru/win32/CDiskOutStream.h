#pragma once
// A seekable output stream over a file on disk: a disk stream opened for
// writing only, to which every operation is forwarded. A file it creates or
// replaces appears under its name when the stream closes.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/ISeekableOutStream.h"
#include "peru/ISeekableStream.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/win32/CDiskIOStream.h"

namespace peru::win32 {

class CDiskOutStream : public CObject,
                       public virtual ISeekableOutStream,
                       public virtual ISeekableStream {
public:
    CDiskOutStream(const IURI& uri, int32_t shareMode, int32_t openMode, bool deleteOnClose);
    ~CDiskOutStream() override;

    CDiskOutStream(const CDiskOutStream&) = delete;
    CDiskOutStream& operator=(const CDiskOutStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

    P<IStreamMarker> createMarker() override;
    void resetToMarker(IStreamMarker* marker) override;

    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    P<CDiskIOStream> m_stream;
};

} // namespace peru::win32
