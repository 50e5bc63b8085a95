#pragma once
// The open, save and folder dialogs of our Win32 subset as wxFileDialog and
// wxDirDialog, owned by the peer of the requesting window. Filters are
// counted from 0, as the toolkit counts them. Only the GUI thread shows
// them; any other thread's request is cancelled.

#include <win32/dialogs.h>

namespace win32::wx {

class CWxFileDialogs : public win32::dialogs::IDialogs {
public:
    win32::dialogs::Answer openFile(const win32::dialogs::FileRequest& request) override;
    win32::dialogs::Answer saveFile(const win32::dialogs::FileRequest& request) override;
    win32::dialogs::Answer chooseFolder(const win32::dialogs::FolderRequest& request) override;
};

} // namespace win32::wx
