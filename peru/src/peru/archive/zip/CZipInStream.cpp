#include "peru/archive/zip/CZipInStream.h"

#include <climits>
#include <string>

#include <unzip.h>

#include "peru/CEndOfStreamError.h"
#include "peru/archive/CArchiveException.h"
#include "peru/stringConv.h"
#include "zipStreamBridge.h"

namespace peru::archive::zip {

namespace {

constexpr int32_t SKIP_BUFFER_SIZE = 4096;

std::string storedNameOf(const IURI& uri) {
    const String bytes = toUTF8String(uri.getPath());
    std::string name(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
    const size_t first = name.find_first_not_of('/');
    return first == std::string::npos ? std::string() : name.substr(first);
}

// Declared sizes that no legitimate entry of this archive needs.
bool exceedsLimits(const CZipReader::Limits& limits, int64_t size, int64_t compressedSize) {
    if (size > limits.maxEntrySize) return true;
    if (size <= limits.ratioFloor) return false;
    return compressedSize <= 0 || size / compressedSize >= limits.maxRatio;
}

} // namespace

CZipInStream::CZipInStream(const P<IArchiveFileObject>& entry, const P<CZipReader>& reader)
    : m_entry(entry), m_reader(reader), m_handle(reader->getHandle()) {
    if (exceedsLimits(reader->getLimits(), entry->getSize(), entry->getCompressedSize()))
        throw CArchiveException(String("Zip entry exceeds the size limits"));
    const std::string name = storedNameOf(*entry->getURI());
    unzFile handle = static_cast<unzFile>(m_handle);
    reader->setCurrentStream(nullptr);
    if (unzLocateFile(handle, name.c_str(), 0) != UNZ_OK) {
        reader->getBridge().rethrow();
        throw CArchiveException(String("Error locating file in zip archive"));
    }
    if (unzOpenCurrentFile(handle) != UNZ_OK) {
        reader->getBridge().rethrow();
        throw CArchiveException(String("Error creating stream from entry"));
    }
    m_open = true;
    reader->setCurrentStream(this);
}

CZipInStream::~CZipInStream() {
    m_reader->forgetStream(this);
    if (!m_open) return;
    unzCloseCurrentFile(static_cast<unzFile>(m_handle));
    m_reader->getBridge().error = nullptr;
}

int64_t CZipInStream::getPosition() { return int64_t(unztell64(static_cast<unzFile>(m_handle))); }

int64_t CZipInStream::getSize() { return m_entry->getSize(); }

void CZipInStream::close() {
    if (!m_open) return;
    if (unzCloseCurrentFile(static_cast<unzFile>(m_handle)) != UNZ_OK) {
        m_reader->getBridge().rethrow();
        throw CArchiveException(String("Error closing zip stream"));
    }
    m_open = false;
    m_reader->forgetStream(this);
}

int32_t CZipInStream::readSome(void* destination, int32_t count) {
    if (!m_open || count <= 0) return 0;
    const int result = unzReadCurrentFile(static_cast<unzFile>(m_handle), destination, unsigned(count));
    m_reader->getBridge().rethrow();
    return result;
}

int32_t CZipInStream::readImmediate(void* destination, int32_t count) { return readSome(destination, count); }

void CZipInStream::read(void* destination, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const int32_t result = readSome(static_cast<char*>(destination) + done, count - done);
        if (result < 0) throw CArchiveException(String("Error reading zip stream"));
        if (result == 0) throw CEndOfStreamError();
        done += result;
    }
}

int32_t CZipInStream::skipSome(int32_t count) {
    char buffer[SKIP_BUFFER_SIZE];
    int32_t skipped = 0;
    while (skipped < count) {
        const int32_t chunk = count - skipped < SKIP_BUFFER_SIZE ? count - skipped : SKIP_BUFFER_SIZE;
        const int32_t result = readSome(buffer, chunk);
        if (result <= 0) break;
        skipped += result;
    }
    return skipped;
}

void CZipInStream::skip(int32_t count) {
    if (skipSome(count) != count) throw CEndOfStreamError();
}

bool CZipInStream::isEndOfStream() { return !m_open || unzeof(static_cast<unzFile>(m_handle)) == 1; }

int64_t CZipInStream::getCompressedSize() { return m_entry->getCompressedSize(); }

} // namespace peru::archive::zip
