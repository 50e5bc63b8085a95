#pragma once
// The uncompressed data of one zip entry; keeps its reader alive. The reader
// reads one entry at a time, so one entry stream per reader is open at a time.
#include <cstdint>
#include <memory>
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileObject.h"
#include "peru/archive/IArchiveInStream.h"
#include "peru/archive/zip/CZipReader.h"

namespace peru::archive::zip {

class ZipEntryDecoder;

class CZipInStream : public CObject, public virtual IArchiveInStream {
public:
    // CArchiveException for an entry the reader did not list, one whose sizes
    // exceed the reader's limits, and one that cannot be read (encrypted, an
    // unsupported method, a header outside the archive).
    CZipInStream(const P<IArchiveFileObject>& entry, const P<CZipReader>& reader);
    ~CZipInStream() override;
    CZipInStream(const CZipInStream&) = delete;
    CZipInStream& operator=(const CZipInStream&) = delete;

    virtual void setReader(const P<CZipReader>& reader) { m_reader = reader; }
    virtual P<CZipReader> getReader() { return m_reader; }

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override { return !m_open; }
    // "Error closing zip stream" when the data read was not the entry's: it
    // ended before the declared size, or all came with another CRC-32.
    void close() override;
    P<IURI> getURI() override { return nullptr; }
    // Short reads raise CEndOfStreamError; damaged data raises the archive error.
    void read(void* destination, int32_t count) override;
    // The bytes delivered, 0 at the end, or a negative code for damaged data.
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override { return skipSome(count); }
    bool isEndOfStream() override;
    int64_t getCompressedSize() override;

    // Called by the reader when another entry stream takes over.
    void detach() { m_open = false; }

private:
    P<IArchiveFileObject> m_entry;
    P<CZipReader> m_reader;
    std::unique_ptr<ZipEntryDecoder> m_decoder;
    bool m_open = false;
};

} // namespace peru::archive::zip
