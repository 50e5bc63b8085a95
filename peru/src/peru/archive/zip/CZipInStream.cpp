/*
 * Reads one zip entry's uncompressed bytes through a decoder that shares the reader's archive
 * source and inflater. Because that state is shared, one stream per reader reads at a time.
 * Opening a stream detaches the reader's current one, and closing or destroying a stream makes the
 * reader forget it. Size limits are checked before any data is decoded.
 */
#include "peru/archive/zip/CZipInStream.h"

#include "peru/CEndOfStreamError.h"
#include "peru/archive/CArchiveException.h"
#include "zipEntryDecoder.h"

namespace peru::archive::zip {

namespace {

// Chunk size for skipping, read into a stack buffer.
constexpr int32_t SKIP_BUFFER_SIZE = 4096;

// Declared sizes that no legitimate entry of this archive needs.
bool exceedsLimits(const CZipReader::Limits& limits, const ZipEntryRecord& entry) {
    if (entry.size > uint64_t(limits.maxEntrySize)) return true;
    // Entries no larger than ratioFloor skip the ratio test. With maxRatio 100, a larger entry
    // declaring 50,000,000 bytes in 400,000 compressed has ratio 125 and is refused. A compressed
    // size of zero is refused outright, which also keeps the division from dividing by zero.
    if (entry.size <= uint64_t(limits.ratioFloor)) return false;
    return entry.compressedSize == 0 || entry.size / entry.compressedSize >= uint64_t(limits.maxRatio);
}

} // namespace

CZipInStream::CZipInStream(const P<IArchiveFileObject>& entry, const P<CZipReader>& reader)
    : m_entry(entry), m_reader(reader) {
    const ZipEntryRecord* record = reader->findRecord(entry.get());
    if (!record) throw CArchiveException(String("Error locating file in zip archive"));
    if (exceedsLimits(reader->getLimits(), *record))
        throw CArchiveException(String("Zip entry exceeds the size limits"));
    // Detaches any earlier stream of this reader before the decoder takes over the shared source
    // and inflater.
    reader->setCurrentStream(nullptr);
    m_decoder = std::make_unique<ZipEntryDecoder>(reader->getSource(), *record, reader->getInflater());
    m_open = true;
    reader->setCurrentStream(this);
}

CZipInStream::~CZipInStream() { m_reader->forgetStream(this); }

int64_t CZipInStream::getPosition() { return m_decoder->delivered(); }

int64_t CZipInStream::getSize() { return m_entry->getSize(); }

void CZipInStream::close() {
    if (!m_open) return;
    // A decoder whose checksOut fails makes close throw and leaves the stream open.
    if (!m_decoder->checksOut()) throw CArchiveException(String("Error closing zip stream"));
    m_open = false;
    m_reader->forgetStream(this);
}

int32_t CZipInStream::readSome(void* destination, int32_t count) {
    // A closed stream or a non-positive count reads nothing.
    if (!m_open || count <= 0) return 0;
    return m_decoder->read(destination, count);
}

int32_t CZipInStream::readImmediate(void* destination, int32_t count) { return readSome(destination, count); }

void CZipInStream::read(void* destination, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const int32_t result = readSome(static_cast<char*>(destination) + done, count - done);
        if (result < 0) throw CArchiveException(String("Error reading zip stream"));
        // A zero result before count is reached means the entry ended early.
        if (result == 0) throw CEndOfStreamError();
        done += result;
    }
}

int32_t CZipInStream::skipSome(int32_t count) {
    char buffer[SKIP_BUFFER_SIZE];
    int32_t skipped = 0;
    while (skipped < count) {
        // For 10000 bytes the chunks are 4096, 4096 and 1808.
        const int32_t chunk = count - skipped < SKIP_BUFFER_SIZE ? count - skipped : SKIP_BUFFER_SIZE;
        const int32_t result = readSome(buffer, chunk);
        // The loop stops at the end or on an error, and the caller sees the shortfall in the
        // returned count.
        if (result <= 0) break;
        skipped += result;
    }
    return skipped;
}

void CZipInStream::skip(int32_t count) {
    if (skipSome(count) != count) throw CEndOfStreamError();
}

// After close the stream reports its end.
bool CZipInStream::isEndOfStream() { return !m_open || m_decoder->atEnd(); }

int64_t CZipInStream::getCompressedSize() { return m_entry->getCompressedSize(); }

} // namespace peru::archive::zip
