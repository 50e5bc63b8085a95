#pragma once
// The uncompressed data of one zip entry; keeps its reader alive. The reader
// has one current entry, so one entry stream per reader is open at a time.
#include <cstdint>
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileObject.h"
#include "peru/archive/IArchiveInStream.h"
#include "peru/archive/zip/CZipReader.h"

namespace peru::archive::zip {

class CZipInStream : public CObject, public virtual IArchiveInStream {
public:
    CZipInStream(const P<IArchiveFileObject>& entry, const P<CZipReader>& reader);
    ~CZipInStream() override;
    CZipInStream(const CZipInStream&) = delete;
    CZipInStream& operator=(const CZipInStream&) = delete;

    virtual void setReader(const P<CZipReader>& reader) { m_reader = reader; }
    virtual P<CZipReader> getReader() { return m_reader; }

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override { return !m_open; }
    void close() override;
    P<IURI> getURI() override { return nullptr; }
    // Short reads raise CEndOfStreamError; damaged data raises the archive error.
    void read(void* destination, int32_t count) override;
    // The bytes delivered, 0 at the end, or minizip's negative error code.
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override { return skipSome(count); }
    bool isEndOfStream() override;
    int64_t getCompressedSize() override;

    // Called by the reader when another entry stream takes over its handle.
    void detach() { m_open = false; }

private:
    P<IArchiveFileObject> m_entry;
    P<CZipReader> m_reader;
    bool m_open = false;
    void* m_handle = nullptr;
};

} // namespace peru::archive::zip
