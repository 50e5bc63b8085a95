#pragma once
// Name, icon and type text shared by the archive entry classes.
#include <string>

#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::archive {

// The last path segment; for a folder path the one before the final "/".
String archiveEntryName(const IURI& uri);
std::string archiveEntryNameOfPath(std::string path);
bool isArchiveFolderURI(const IURI& uri);
P<IURI> archiveEntryIcon(const IURI& uri);
String archiveEntryTypeDescription(const IURI& uri);

} // namespace peru::archive
