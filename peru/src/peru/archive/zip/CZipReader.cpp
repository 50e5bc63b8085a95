#include "peru/archive/zip/CZipReader.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include <unzip.h>

#include "peru/CDateTime.h"
#include "peru/CURI.h"
#include "peru/IStreamManager.h"
#include "peru/archive/CArchiveException.h"
#include "peru/archive/zip/CZipFileObject.h"
#include "peru/archive/zip/CZipFileSystem.h"
#include "peru/archive/zip/CZipInStream.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "zipEntryNameCheck.h"
#include "zipStreamBridge.h"

namespace peru::archive::zip {

namespace {

constexpr int32_t SHARE_READ = 1;
constexpr size_t TEXT_BUFFER_SIZE = 1024;

std::string utf8Of(const String& text) {
    if (text->isNull()) return std::string();
    const String bytes = toUTF8String(text);
    return std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
}

String fromBuffer(const char* buffer, uint64_t declaredLength) {
    const size_t length = declaredLength < TEXT_BUFFER_SIZE ? size_t(declaredLength) : TEXT_BUFFER_SIZE;
    return stringFromUTF8(buffer, int(length));
}

} // namespace

CZipReader::CZipReader()
    : m_entries(createObject<CArray>(__FILE__, __LINE__, 10)), m_bridge(std::make_unique<ZipStreamBridge>()) {}

CZipReader::~CZipReader() {
    closeHandle();
    try {
        if (m_stream && !m_stream->isClosed()) m_stream->close();
    } catch (...) {
        // A destructor cannot report a failing close.
    }
}

void CZipReader::setCurrentStream(CZipInStream* stream) {
    if (m_currentStream && m_currentStream != stream) m_currentStream->detach();
    m_currentStream = stream;
}

void CZipReader::forgetStream(CZipInStream* stream) {
    if (m_currentStream == stream) m_currentStream = nullptr;
}

void CZipReader::closeHandle() {
    if (m_currentStream) m_currentStream->detach();
    m_currentStream = nullptr;
    if (!m_handle) return;
    unzClose(static_cast<unzFile>(m_handle));
    m_handle = nullptr;
    m_bridge->error = nullptr;
}

bool CZipReader::hasMoreElements() { return m_index + 1 < m_entries->getSize(); }

int CZipReader::getCount() { return m_entries->getSize(); }

P<IBase> CZipReader::next() {
    ++m_index;
    if (m_index >= m_entries->getSize()) {
        m_index = m_entries->getSize();
        return nullptr;
    }
    return m_entries->get(m_index);
}

int32_t CZipReader::open(const P<ISeekableInStream>& stream) {
    closeHandle();
    m_index = -1;
    m_entries->clear();
    m_declaredCount = 0;
    m_stream = stream;
    m_bridge->attachReading(stream.get());
    m_handle = unzOpen2_64(nullptr, &m_bridge->functions);
    m_bridge->rethrow();
    unzFile handle = static_cast<unzFile>(m_handle);
    if (!handle) throw CArchiveException(String("Error loading zip"));

    const String archiveText = stream->getURI() ? stream->getURI()->toString() : String(null);
    int64_t totalSize = 0;
    for (int result = unzGoToFirstFile(handle); result == UNZ_OK; result = unzGoToNextFile(handle)) {
        unz_file_info64 info;
        char name[TEXT_BUFFER_SIZE];
        char extra[TEXT_BUFFER_SIZE];
        char comment[TEXT_BUFFER_SIZE];
        if (unzGetCurrentFileInfo64(handle, &info, name, sizeof name, extra, sizeof extra, comment,
                                    sizeof comment) != UNZ_OK) {
            m_bridge->rethrow();
            throw CArchiveException(String("Error getting information of the current file"));
        }
        const std::string rawName(name, info.size_filename < TEXT_BUFFER_SIZE ? info.size_filename : TEXT_BUFFER_SIZE);
        if (isUnsafeEntryName(rawName) || isLinkEntry(info.version, info.external_fa))
            throw CArchiveException(String("Unsafe entry in zip archive: '") +
                                    stringFromUTF8(rawName.c_str(), int(rawName.size())) + "'");
        if (info.uncompressed_size > uint64_t(m_limits.maxTotalSize - totalSize))
            throw CArchiveException(String("Zip archive exceeds the size limits"));
        totalSize += int64_t(info.uncompressed_size);

        char query[40];
        std::snprintf(query, sizeof query, "offset=%" PRIu64, uint64_t(unzGetOffset64(handle)));
        const String entryName = fromBuffer(name, info.size_filename);
        P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String("zipfile"), String("/") + entryName,
                                         String(null), String(null), String(null), String(query),
                                         archiveText);
        const int64_t time = CDateTime::fromDosDateTime(int64_t(info.dosDate)).toTimeValue();
        P<CZipFileObject> entry = createObject<CZipFileObject>(
            __FILE__, __LINE__, uri, fromBuffer(comment, info.size_file_comment), int64_t(info.uncompressed_size),
            int64_t(info.compressed_size), time);
        m_entries->add(static_cast<IArchiveFileObject*>(entry.get()));
    }
    m_bridge->rethrow();

    unz_global_info64 global;
    if (unzGetGlobalInfo64(handle, &global) != UNZ_OK) throw CArchiveException(String("Error loading zip"));
    m_declaredCount = int64_t(global.number_entry);
    return int32_t(m_declaredCount);
}

void CZipReader::open(const P<IURI>& uri) {
    P<ISeekableInStream> stream = getStreamManager()->createSeekableInStream(uri.get(), SHARE_READ);
    if (!stream) throw CArchiveException(String("Error creating stream for uri: '") + uri->toString() + "')");
    open(stream);
}

CMimeType CZipReader::getMimeType() { return CMimeType(String("application/zip")); }

P<IURI> CZipReader::getURI() { return m_stream ? m_stream->getURI() : nullptr; }

P<IArchiveFileSystem> CZipReader::createFileSystem() {
    return createObject<CZipFileSystem>(__FILE__, __LINE__, P<CZipReader>(this));
}

P<IArchiveInStream> CZipReader::openEntry(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return nullptr;
    String path = uri->getPath();
    if (path->isNull() || path->endsWith("/")) return nullptr;
    const std::string text = utf8Of(path);
    const size_t cut = text.find("?offset=");
    if (cut != std::string::npos) path = stringFromUTF8(text.c_str(), int(cut));
    for (int i = 0; i < m_entries->getSize(); ++i) {
        IArchiveFileObject* entry = cast<IArchiveFileObject>(m_entries->get(i));
        if (entry->getURI()->getPath() == path)
            return createObject<CZipInStream>(__FILE__, __LINE__, P<IArchiveFileObject>(entry), P<CZipReader>(this));
    }
    return nullptr;
}

} // namespace peru::archive::zip
