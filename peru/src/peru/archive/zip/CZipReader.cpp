/*
 * Reads a zip archive's central directory from a seekable stream and offers its entries as
 * CZipFileObjects, both as an enumeration and by lookup for openEntry. open fills two parallel
 * lists, m_entries and m_records, so index i in one is the same entry in the other; left-out
 * entries go into neither. The reader owns the archive source and inflater that entry streams
 * decode through. It tracks one current stream and detaches it whenever another takes over. open
 * must run before openEntry or findRecord can find anything.
 */
#include "peru/archive/zip/CZipReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "peru/CDateTime.h"
#include "peru/ILogManager.h"
#include "peru/IStreamManager.h"
#include "peru/archive/CArchiveException.h"
#include "peru/archive/zip/CZipFileObject.h"
#include "peru/archive/zip/CZipFileSystem.h"
#include "peru/archive/zip/CZipInStream.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "zipArchiveSource.h"
#include "zipCentralDirectory.h"
#include "zipEntryDecoder.h"
#include "zipEntryNameCheck.h"

namespace peru::archive::zip {

namespace {

constexpr int32_t SHARE_READ = 1;
constexpr const char* OFFSET_QUERY = "offset=";

std::string utf8Of(const String& text) {
    if (text->isNull()) return std::string();
    const String bytes = toUTF8String(text);
    return std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
}

String textOf(const std::string& utf8) { return stringFromUTF8(utf8.data(), int(utf8.size())); }

// The central-directory offset of an entry URI's "offset=" query.
bool offsetOf(const IURI& uri, uint64_t& offset) {
    const std::string query = utf8Of(uri.getQuery());
    // Example: "offset=1234" gives 1234, while "offset=", "offset=12x" or any other query gives
    // false.
    if (query.rfind(OFFSET_QUERY, 0) != 0) return false;
    const char* digits = query.c_str() + std::char_traits<char>::length(OFFSET_QUERY);
    if (*digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    offset = std::strtoull(digits, &end, 10);
    return *end == '\0';
}

// A name in a log line, with control characters shown as "?".
String printable(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return textOf(text);
}

} // namespace

CZipReader::CZipReader()
    : m_inflater(std::make_unique<ZipInflater>()), m_entries(createObject<CArray>(__FILE__, __LINE__, 10)) {}

CZipReader::~CZipReader() {
    // clear detaches the current stream before the archive stream is closed under it.
    clear();
    try {
        if (m_stream && !m_stream->isClosed()) m_stream->close();
    } catch (...) {
        // A destructor cannot report a failing close.
    }
}

void CZipReader::setCurrentStream(CZipInStream* stream) {
    // One stream decodes through the shared source and inflater at a time, so the stream being
    // replaced is detached.
    if (m_currentStream && m_currentStream != stream) m_currentStream->detach();
    m_currentStream = stream;
}

void CZipReader::forgetStream(CZipInStream* stream) {
    if (m_currentStream == stream) m_currentStream = nullptr;
}

void CZipReader::clear() {
    setCurrentStream(nullptr);
    m_index = -1;
    m_entries->clear();
    m_records.clear();
    m_byPath.clear();
    m_declaredCount = 0;
}

// m_index is -1 after clear, so the first next returns entry 0.
bool CZipReader::hasMoreElements() { return m_index + 1 < m_entries->getSize(); }

int CZipReader::getCount() { return m_entries->getSize(); }

P<IBase> CZipReader::next() {
    ++m_index;
    if (m_index >= m_entries->getSize()) {
        // The index is clamped to the size, so repeated calls past the end keep returning null.
        m_index = m_entries->getSize();
        return nullptr;
    }
    return m_entries->get(m_index);
}

size_t CZipReader::indexOfOffset(uint64_t offset) const {
    // This is a binary search by central offset. It relies on m_records being in ascending offset
    // order, which is the order open keeps from the directory.
    const auto found = std::lower_bound(m_records.begin(), m_records.end(), offset,
                                        [](const ZipEntryRecord& record, uint64_t value) {
                                            return record.centralOffset < value;
                                        });
    // A miss returns m_records.size() as the not-found value.
    if (found == m_records.end() || found->centralOffset != offset) return m_records.size();
    return size_t(found - m_records.begin());
}

const ZipEntryRecord* CZipReader::findRecord(IArchiveFileObject* entry) const {
    // Entries of any other class have no record here.
    auto* zipEntry = dynamic_cast<CZipFileObject*>(entry);
    if (!zipEntry) return nullptr;
    const size_t index = indexOfOffset(zipEntry->getCentralOffset());
    // Only this reader's own entry object, not one of another archive.
    if (index == m_records.size() || m_entries->get(int(index)) != static_cast<IBase*>(entry)) return nullptr;
    return &m_records[index];
}

int32_t CZipReader::open(const P<ISeekableInStream>& stream) {
    // Reopening first drops all entries, records, the path index and the current stream.
    clear();
    m_stream = stream;
    m_source = std::make_unique<ZipArchiveSource>(*stream);
    ZipCentralDirectory directory = readZipCentralDirectory(*m_source);
    // Grown in one step: the list grows by a fixed step, which for tens of
    // thousands of entries would copy it again and again.
    m_entries = createObject<CArray>(__FILE__, __LINE__, int(std::min<size_t>(directory.entries.size(), INT32_MAX)));

    const String archiveText = stream->getURI() ? stream->getURI()->toString() : String(null);
    int64_t totalSize = 0;
    // Entries of one archive mostly share a few times; each conversion from
    // local time asks the time-zone rules.
    std::unordered_map<uint32_t, int64_t> times;
    m_records.reserve(directory.entries.size());
    for (ZipEntryRecord& record : directory.entries) {
        // Empty names, names rejected by isUnsafeEntryName and link entries are logged and left
        // out. So getCount can be smaller than the count open returns.
        if (record.name.empty() || isUnsafeEntryName(record.name) ||
            isLinkEntry(record.versionMadeBy, record.externalAttributes)) {
            getLogManager()->logWarning(String("peru.archive.zip.CZipReader"),
                                        String("Left out an unsafe zip entry: '") + printable(record.name) + "'");
            continue;
        }
        // The check is a subtraction so the sum cannot overflow. With maxTotalSize 100 and 90
        // already counted, an entry of 20 exceeds the 10 that are left, and the whole open fails.
        if (record.size > uint64_t(m_limits.maxTotalSize - totalSize))
            throw CArchiveException(String("Zip archive exceeds the size limits"));
        totalSize += int64_t(record.size);

        // The cache is keyed by the raw DOS date-time, so each distinct value is converted once
        // per open.
        auto time = times.find(record.dosDateTime);
        if (time == times.end()) {
            const int64_t value = CDateTime::fromDosDateTime(int64_t(record.dosDateTime)).toTimeValue();
            time = times.emplace(record.dosDateTime, value).first;
        }
        P<CZipFileObject> entry = createObject<CZipFileObject>(
            __FILE__, __LINE__, record.path, record.centralOffset, archiveText, textOf(record.comment),
            int64_t(record.size), int64_t(record.compressedSize), time->second);
        m_entries->add(static_cast<IArchiveFileObject*>(entry.get()));
        // The record is pushed right after its entry, so both lists keep the same index.
        m_records.push_back(std::move(record));
    }
    m_declaredCount = int64_t(directory.declaredCount);
    // Returns the count the archive declares, not the number of entries kept.
    return int32_t(m_declaredCount);
}

void CZipReader::open(const P<IURI>& uri) {
    P<ISeekableInStream> stream = getStreamManager()->createSeekableInStream(uri.get(), SHARE_READ);
    // A stream manager that returns no stream makes the open fail here.
    if (!stream) throw CArchiveException(String("Error creating stream for uri: '") + uri->toString() + "')");
    open(stream);
}

CMimeType CZipReader::getMimeType() { return CMimeType(String("application/zip")); }

P<IURI> CZipReader::getURI() { return m_stream ? m_stream->getURI() : nullptr; }

P<IArchiveFileSystem> CZipReader::createFileSystem() {
    // The file system shares this reader, and with it the reader's iteration position.
    return createObject<CZipFileSystem>(__FILE__, __LINE__, P<CZipReader>(this));
}

P<IArchiveInStream> CZipReader::openEntry(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return nullptr;
    const String path = uri->getPath();
    // Folder paths and URIs without a path open nothing.
    if (path->isNull() || path->endsWith("/")) return nullptr;
    std::string key = utf8Of(path);
    // A path that still holds the "?offset=" query is cut to its bare entry path.
    const size_t cut = key.find("?offset=");
    if (cut != std::string::npos) key.resize(cut);
    uint64_t offset = 0;
    // When an offset query is present, it finds the record by binary search. The path must still
    // match, so an offset from another archive cannot open the wrong entry.
    size_t index = offsetOf(*uri, offset) ? indexOfOffset(offset) : m_records.size();
    if (index == m_records.size() || m_records[index].path != key) {
        // The path index is built on the first miss and dropped by clear. With duplicate paths,
        // emplace keeps the first record.
        if (m_byPath.empty()) {
            for (size_t i = 0; i < m_records.size(); ++i) m_byPath.emplace(m_records[i].path, i);
        }
        const auto byPath = m_byPath.find(key);
        if (byPath == m_byPath.end()) return nullptr;
        index = byPath->second;
    }
    P<IArchiveFileObject> entry(cast<IArchiveFileObject>(m_entries->get(int(index))));
    return createObject<CZipInStream>(__FILE__, __LINE__, entry, P<CZipReader>(this));
}

} // namespace peru::archive::zip
