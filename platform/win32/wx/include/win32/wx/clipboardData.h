#pragma once
// Files, URLs and in-process objects on the desktop clipboard, as OLE data
// objects of the Windows layer (the formats of dragFormats: CF_HDROP as
// text/uri-list, the URL as text/x-moz-url, object pointers by name). GUI
// thread only.

#include "peru/P.h"
#include "peru/win32/oleDataObject.h"
#include "win32/wx/CMemoryDataObject.h"

namespace win32::wx {

// False when the clipboard cannot be opened or the object offers nothing
// the desktop can take.
bool putDataObjectOnClipboard(IDataObject* data);
// Null when the clipboard cannot be opened.
peru::P<CMemoryDataObject> readDataObjectFromClipboard();

} // namespace win32::wx
