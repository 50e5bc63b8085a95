#pragma once
// The data of one zip entry: found behind its local header, inflated or
// copied, never more than the entry's declared size, with the CRC-32 of what
// was delivered. Only stored and deflated entries are read.
#include <cstdint>
#include <memory>
#include <vector>

#include "zipArchiveSource.h"
#include "zipCentralDirectory.h"

struct z_stream_s;

namespace peru::archive::zip {

// The inflater and input buffer of a reader's current entry, kept from entry
// to entry so that each one does not allocate them anew.
class ZipInflater {
public:
    ZipInflater();
    ~ZipInflater();
    ZipInflater(const ZipInflater&) = delete;
    ZipInflater& operator=(const ZipInflater&) = delete;

    // Ready for a new raw deflate stream; false when zlib has no memory.
    bool restart();
    z_stream_s& stream() { return *m_stream; }
    std::vector<uint8_t>& input() { return m_input; }

private:
    std::unique_ptr<z_stream_s> m_stream;
    bool m_initialized = false;
    std::vector<uint8_t> m_input;
};

class ZipEntryDecoder {
public:
    // CArchiveException for an encrypted entry, a method other than stored
    // and deflated (named), and a local header or data outside the archive.
    // The inflater is the entry's alone until another decoder takes it.
    ZipEntryDecoder(ZipArchiveSource& source, const ZipEntryRecord& entry, ZipInflater& inflater);
    ZipEntryDecoder(const ZipEntryDecoder&) = delete;
    ZipEntryDecoder& operator=(const ZipEntryDecoder&) = delete;

    // The bytes delivered, 0 at the end of the entry, or a negative zlib code
    // for damaged data (every later call answers the same).
    int32_t read(void* destination, int32_t count);
    int64_t delivered() const { return int64_t(m_delivered); }
    bool atEnd() const;
    // False when the data ended before its declared size, or when all of it
    // came and its CRC-32 is not the declared one.
    bool checksOut() const;

private:
    int32_t readStored(uint8_t* destination, size_t count);
    int32_t inflateSome(uint8_t* destination, size_t count);
    // Refills the input buffer; false when the compressed data is used up.
    bool fillInput();

    ZipArchiveSource& m_source;
    const ZipEntryRecord& m_entry;
    uint64_t m_dataOffset = 0;
    uint64_t m_consumed = 0; // compressed bytes taken from the archive
    uint64_t m_delivered = 0;
    uint32_t m_crc = 0;
    int32_t m_error = 0;
    bool m_endedEarly = false;
    bool m_inflateDone = false; // the deflate stream has ended
    ZipInflater* m_inflater = nullptr; // for deflated entries
};

} // namespace peru::archive::zip
