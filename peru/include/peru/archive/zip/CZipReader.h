#pragma once
// Lists a zip archive read from a seekable stream and opens its entries.
// Listing refuses entries that could leave an extraction folder, and
// opening refuses entries whose sizes look like a decompression bomb.
#include <cstdint>
#include <memory>
#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/archive/IArchiveReader.h"

namespace peru::archive::zip {

struct ZipStreamBridge;
class CZipInStream;

class CZipReader : public CObject, public virtual IArchiveReader {
public:
    struct Limits {
        int64_t maxEntrySize = int64_t(2) << 30;
        int64_t maxTotalSize = int64_t(8) << 30;
        // Entries above ratioFloor bytes may expand at most maxRatio times.
        int64_t maxRatio = 200;
        int64_t ratioFloor = int64_t(1) << 20;
    };

    CZipReader();
    ~CZipReader() override;
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& getLimits() const { return m_limits; }

    bool hasMoreElements() override;
    int getCount() override;
    PC<IBase> nextConst() override { return nullptr; }
    void reset() override { m_index = -1; }
    P<IBase> next() override;

    int32_t open(const P<ISeekableInStream>& stream) override;
    void open(const P<IURI>& uri) override;
    CMimeType getMimeType() override;
    P<IURI> getURI() override;
    P<IArchiveFileSystem> createFileSystem() override;
    P<IArchiveInStream> openEntry(const P<IURI>& uri) override;

    // For the entry streams: the unzip handle and the bridge whose stream
    // errors they pass on.
    void* getHandle() const { return m_handle; }
    ZipStreamBridge& getBridge() { return *m_bridge; }
    // The entry stream that owns the handle's current entry; a new one
    // takes it over and the old one ends.
    void setCurrentStream(CZipInStream* stream);
    void forgetStream(CZipInStream* stream);

private:
    void closeHandle();

    P<ISeekableInStream> m_stream;
    void* m_handle = nullptr;
    P<CArray> m_entries;
    int m_index = -1;
    int64_t m_declaredCount = 0;
    std::unique_ptr<ZipStreamBridge> m_bridge;
    Limits m_limits;
    CZipInStream* m_currentStream = nullptr;
};

} // namespace peru::archive::zip
