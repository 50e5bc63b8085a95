#pragma once
// Lists a zip archive read from a seekable stream and opens its entries.
// The central directory is read once into a table and each entry is opened
// by its own place in it, so entries of one name keep their own data.
// Listing leaves out, with a log line each, entries that could leave an
// extraction folder and symbolic links; opening refuses entries whose sizes
// look like a decompression bomb.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileObject.h"
#include "peru/archive/IArchiveReader.h"

namespace peru::archive::zip {

struct ZipEntryRecord;
class ZipArchiveSource;
class ZipInflater;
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

    // The count the archive declares, unsafe entries included.
    int32_t open(const P<ISeekableInStream>& stream) override;
    void open(const P<IURI>& uri) override;
    CMimeType getMimeType() override;
    P<IURI> getURI() override;
    P<IArchiveFileSystem> createFileSystem() override;
    // The listed entry the URI's "offset=" query names when its path matches,
    // else the first listed entry of that path; null when there is none.
    P<IArchiveInStream> openEntry(const P<IURI>& uri) override;

    // For the entry streams: the archive's bytes, the central-directory
    // record of a listed entry (null for an entry this reader did not list)
    // and the inflater of the current entry.
    ZipArchiveSource& getSource() { return *m_source; }
    const ZipEntryRecord* findRecord(IArchiveFileObject* entry) const;
    ZipInflater& getInflater() { return *m_inflater; }
    // The entry stream that reads the archive now; a new one takes over and
    // the old one ends.
    void setCurrentStream(CZipInStream* stream);
    void forgetStream(CZipInStream* stream);

private:
    void clear();
    // The listed entry of that central-directory offset, or the count.
    size_t indexOfOffset(uint64_t offset) const;

    P<ISeekableInStream> m_stream;
    std::unique_ptr<ZipArchiveSource> m_source;
    std::unique_ptr<ZipInflater> m_inflater;
    P<CArray> m_entries;
    // Of the listed entries, in their order, which is that of their offsets.
    std::vector<ZipEntryRecord> m_records;
    // The first listed entry of each URI path; made by the first lookup by path.
    std::unordered_map<std::string, size_t> m_byPath;
    int m_index = -1;
    int64_t m_declaredCount = 0;
    Limits m_limits;
    CZipInStream* m_currentStream = nullptr;
};

} // namespace peru::archive::zip
