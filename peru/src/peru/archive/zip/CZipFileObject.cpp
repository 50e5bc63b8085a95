#include "peru/archive/zip/CZipFileObject.h"

#include "../archiveEntryPresentation.h"

namespace peru::archive::zip {

CZipFileObject::CZipFileObject(const P<IURI>& uri, const String& comment, int64_t size,
                               int64_t compressedSize, int64_t timeMicros)
    : m_uri(uri),
      m_name(archiveEntryName(*uri)),
      m_comment(comment),
      m_size(size),
      m_compressedSize(compressedSize),
      m_time(timeMicros) {}

bool CZipFileObject::isContainer() { return isArchiveFolderURI(*m_uri); }
P<IURI> CZipFileObject::getIcon(bool) { return archiveEntryIcon(*m_uri); }
String CZipFileObject::getTypeDescription() { return archiveEntryTypeDescription(*m_uri); }

} // namespace peru::archive::zip
