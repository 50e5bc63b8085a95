/*
 * A zip entry as read from the central directory. It keeps the entry path, the entry's offset in
 * that directory and the archive's URI text, and builds its zipfile URI only when first asked.
 * Icon and type text are derived from that URI.
 */
#include "peru/archive/zip/CZipFileObject.h"

#include <cinttypes>
#include <cstdio>

#include "../archiveEntryPresentation.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::archive::zip {

namespace {

String textOf(const std::string& utf8) { return stringFromUTF8(utf8.data(), int(utf8.size())); }

} // namespace

// A path ending in "/" marks a folder, and the name is the path's last segment.
CZipFileObject::CZipFileObject(const std::string& path, uint64_t centralOffset, const String& archive,
                               const String& comment, int64_t size, int64_t compressedSize, int64_t timeMicros)
    : m_path(path),
      m_archive(archive),
      m_centralOffset(centralOffset),
      m_name(textOf(archiveEntryNameOfPath(path))),
      m_comment(comment),
      m_size(size),
      m_compressedSize(compressedSize),
      m_time(timeMicros),
      m_folder(!path.empty() && path.back() == '/') {}

P<IURI> CZipFileObject::getURI() {
    // The URI is built once and cached for later calls.
    if (m_uri) return m_uri;
    char query[40];
    // For offset 1234 the query is "offset=1234", which openEntry parses back to find the record
    // by binary search. The 40 bytes hold the 7 letters, up to 20 digits and the terminator.
    std::snprintf(query, sizeof query, "offset=%" PRIu64, m_centralOffset);
    // The archive text goes in the last slot, which the cursor and the stream factory read back
    // with getFragment.
    m_uri = createObject<CURI>(__FILE__, __LINE__, String("zipfile"), textOf(m_path), String(null), String(null),
                               String(null), String(query), m_archive);
    return m_uri;
}

P<IURI> CZipFileObject::getIcon(bool) { return archiveEntryIcon(*getURI()); }
String CZipFileObject::getTypeDescription() { return archiveEntryTypeDescription(*getURI()); }

} // namespace peru::archive::zip
