#pragma once
// What the file-dialog services need of their neighbours: the audio formats
// the engine decodes (each with its extensions; the engine's format objects
// carry no extensions yet), the playlist types of the playlist resolver, and
// the open dialog of the dialogs subsystem. Empty functions give no formats
// and a cancelled dialog.

#include <functional>
#include <string>
#include <vector>

namespace vexcda {

struct OpenFileRequest {
    std::u16string title;
    int option = 0;
    std::u16string fileName;
    std::u16string filter;
    std::u16string startPath;
    std::u16string dialogName;
    int fallbackFolder = 0;
    bool forceSystemDialog = false;
};

struct FileDialogHooks {
    using ExtensionLists = std::vector<std::vector<std::u16string>>;
    std::function<ExtensionLists()> audioFormats;
    std::function<ExtensionLists()> playlistTypes;
    // The chosen file, empty when cancelled.
    std::function<std::u16string(const OpenFileRequest& request)> browseForOpenFile;
};

} // namespace vexcda
