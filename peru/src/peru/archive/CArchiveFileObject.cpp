/*
 * An archive entry described by its URI alone. Its name, folder status, icon and type text all
 * come from the URI's path through the shared presentation helpers, so an entry is a folder
 * exactly when its path ends in "/". A time of -1 stands for the moment of construction.
 */
#include "peru/archive/CArchiveFileObject.h"

#include "archiveEntryPresentation.h"
#include "peru/ITimeManager.h"

namespace peru::archive {

CArchiveFileObject::CArchiveFileObject(const IURI& uri, const String& comment, int64_t timeMicros)
    : m_uri(uri.clone()),
      m_name(archiveEntryName(uri)),
      m_comment(comment),
      m_time(timeMicros == -1 ? getTimeManager()->getCurrentTimeMicros() : timeMicros) {}

bool CArchiveFileObject::isContainer() { return isArchiveFolderURI(*m_uri); }
bool CArchiveFileObject::isFolder() { return isContainer(); }
bool CArchiveFileObject::isFile() { return !isContainer(); }
P<IURI> CArchiveFileObject::getIcon(bool) { return archiveEntryIcon(*m_uri); }
String CArchiveFileObject::getTypeDescription() { return archiveEntryTypeDescription(*m_uri); }

} // namespace peru::archive
