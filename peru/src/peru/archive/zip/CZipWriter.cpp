/*
 * Builds a zip archive in memory from the entries registered on the writer, then copies the
 * finished bytes to a target stream or file. addEntry, addFile and addEmptyEntry fill m_entries.
 * Each of them replaces the data of an entry object that is already listed. writeTo opens minizip
 * over a ZipStreamBridge attached to a memory stream and deflates the entries in list order with
 * one shared timestamp. It then closes the archive and only afterwards writes the target. After
 * every minizip call, an exception caught inside the bridge is rethrown before minizip's own
 * result is checked.
 */
#include "peru/archive/zip/CZipWriter.h"

#include <cstring>
#include <string>

#include <zip.h>

#include "peru/CDateTime.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/IStreamManager.h"
#include "peru/archive/CArchiveException.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "zipStreamBridge.h"

namespace peru::archive::zip {

namespace {

constexpr int32_t SHARE_EXCLUSIVE = 0;
constexpr int32_t SHARE_READ = 1;
constexpr int32_t CREATE_ALWAYS = 2;
constexpr int32_t COPY_BUFFER_SIZE = 1024;
constexpr int COMPRESSION_LEVEL = 9;
// General-purpose flag: name and comment are UTF-8. Without it other tools
// read the bytes as code page 437.
constexpr uLong FLAG_UTF8 = 0x0800;
// Made on Unix by zip 2.0, with the entries' Unix modes in the high half of
// the external attributes: unzip decodes flagged names of DOS archives as
// code page 437 all the same, and a Unix archive without modes extracts
// files nobody may read.
constexpr uLong VERSION_MADE_BY_UNIX = (3u << 8) | 20u;
// Unix mode 0100644 (regular file, rw-r--r--) shifted into the high 16 bits of the external
// attributes.
constexpr uLong FILE_ATTRIBUTES = 0100644ul << 16;
// Unix mode 040755 (directory, rwxr-xr-x) in the high half.
constexpr uLong FOLDER_ATTRIBUTES = (040755ul << 16) | 0x10u; // and the DOS folder bit

// A null String gives an empty string, so a null comment leads writeEntry to pass no comment
// pointer at all.
std::string utf8Of(const String& text) {
    if (text->isNull()) return std::string();
    const String bytes = toUTF8String(text);
    return std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
}

// Pure ASCII reads the same as UTF-8 and as code page 437, so only names or comments with a byte
// of 0x80 or above need the UTF-8 flag.
bool isAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Zip names are relative, so the URI path "/a/b.txt" is stored as "a/b.txt".
std::string storedNameOf(IArchiveFileObject& entry) {
    std::string name = utf8Of(entry.getURI()->getPath());
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    return name;
}

// Closes the zip handle on every way out, so a failing stream leaks nothing.
struct ZipHandle {
    zipFile handle = nullptr;
    ~ZipHandle() {
        if (handle) zipClose(handle, nullptr);
    }
};

// The bridge is checked first, so a stream exception thrown inside a callback reaches the caller
// instead of the generic "Error writing zip".
void failIf(bool failed, ZipStreamBridge& bridge) {
    bridge.rethrow();
    if (failed) throw CArchiveException(String("Error writing zip"));
}

void writeEntry(zipFile handle, ZipStreamBridge& bridge, IArchiveFileObject& entry, IInStream* data,
                uLong dosDate) {
    const std::string name = storedNameOf(entry);
    const std::string comment = utf8Of(entry.getComment());
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    info.dosDate = dosDate;
    // A name ending in '/' is stored as a folder: "docs/" gets FOLDER_ATTRIBUTES and "docs/a.txt"
    // gets FILE_ATTRIBUTES.
    info.external_fa = !name.empty() && name.back() == '/' ? FOLDER_ATTRIBUTES : FILE_ATTRIBUTES;
    // For example, "a.txt" with no comment gets flags 0, while a name holding "é" (two UTF-8
    // bytes, both ≥ 0x80) gets FLAG_UTF8.
    const uLong flags = isAscii(name) && isAscii(comment) ? 0 : FLAG_UTF8;
    // Negative window bits ask for raw deflate without a zlib header, as zip entries hold it. No
    // local or global extra fields are written.
    failIf(zipOpenNewFileInZip4_64(handle, name.c_str(), &info, nullptr, 0, nullptr, 0,
                                   comment.empty() ? nullptr : comment.c_str(), Z_DEFLATED, COMPRESSION_LEVEL,
                                   0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                   VERSION_MADE_BY_UNIX, flags, 0) != ZIP_OK,
           bridge);
    char buffer[COPY_BUFFER_SIZE];
    for (;;) {
        // The copy ends at the first count of 0 or less.
        const int32_t count = data->readImmediate(buffer, COPY_BUFFER_SIZE);
        if (count <= 0) break;
        failIf(zipWriteInFileInZip(handle, buffer, unsigned(count)) != ZIP_OK, bridge);
    }
    failIf(zipCloseFileInZip(handle) != ZIP_OK, bridge);
}

} // namespace

CZipWriter::~CZipWriter() = default;

CMimeType CZipWriter::getMimeType() { return CMimeType(String("application/zip")); }

// Entries are matched by object identity. Adding the same object again only swaps its data and
// keeps its place in the write order.
void CZipWriter::addEntry(const P<IArchiveFileObject>& entry, const P<IInStream>& data) {
    for (Entry& existing : m_entries) {
        if (existing.object.get() == entry.get()) {
            existing.data = data;
            return;
        }
    }
    m_entries.push_back({entry, data});
}

void CZipWriter::addFile(const P<IArchiveFileObject>& entry, const P<IURI>& uri) {
    // The stream is opened now but read only during writeTo.
    addEntry(entry, getStreamManager()->createInStream(uri.get(), SHARE_READ));
}

void CZipWriter::addEmptyEntry(const P<IArchiveFileObject>& entry) {
    // An empty memory stream, so the entry is written with zero bytes of data.
    addEntry(entry, createObject<CMemoryIOStream>(__FILE__, __LINE__));
}

void CZipWriter::writeTo(const P<ISeekableOutStream>& target) {
    // The whole archive is built in memory first, so an exception thrown before the final write
    // leaves target unwritten by this call.
    P<CMemoryIOStream> memory = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    P<IMemoryBlock> block = memory->getMemoryBlock();
    ZipStreamBridge bridge;
    bridge.attachWriting(memory.get());
    {
        ZipHandle zip;
        // No path is given because the bridge's functions do all the I/O.
        zip.handle = zipOpen2_64(nullptr, APPEND_STATUS_CREATE, nullptr, &bridge.functions);
        failIf(!zip.handle, bridge);
        // One timestamp for every entry, cut to the 32 bits the DOS date and time fill.
        const uLong dosDate = uLong(CDateTime::nowUTC().toDosDateTime()) & 0xffffffffUL;
        for (Entry& entry : m_entries) writeEntry(zip.handle, bridge, *entry.object, entry.data.get(), dosDate);
        // The archive is closed here so that its result can be checked. Clearing the handle
        // afterwards keeps ZipHandle's destructor from closing it a second time.
        const int result = zipClose(zip.handle, nullptr);
        zip.handle = nullptr;
        failIf(result != ZIP_OK, bridge);
    }
    // The whole archive goes out in one write, its size cast to int32_t.
    target->write(block->getData(), int32_t(block->getSize()));
}

void CZipWriter::writeTo(const P<IURI>& uri) {
    P<ISeekableOutStream> target =
        getStreamManager()->createSeekableOutStream(uri.get(), SHARE_EXCLUSIVE, CREATE_ALWAYS, false);
    writeTo(target);
    // Closing commits the file under its name.
    target->close();
}

} // namespace peru::archive::zip
