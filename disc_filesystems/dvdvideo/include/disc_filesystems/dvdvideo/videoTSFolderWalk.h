#pragma once
// Feeds the files of a VIDEO_TS folder on the local file system to a layout,
// in ascending order of their names compared without regard to case.

#include <cstdint>
#include <functional>
#include <string>

class CDVDVideoFolderLayout;
class IInfoLogger;
namespace vlmx {
class IReadStream;
}

constexpr int32_t kVideoTSFolderEmpty = -220;
constexpr int32_t kVideoTSFileUnreadable = -221;

// 0 when every accepted file was fed; -220 when the folder holds none;
// -221 when a file cannot be opened; the layout's code when an IFO fails to
// parse (the walk stops there). The caller runs the layout's check.
int32_t feedVideoTSFolder(const std::string& folder, CDVDVideoFolderLayout& layout, IInfoLogger* logger);

// Opens a file of the folder by its full path: a stream with one reference,
// or null.
using VideoTSFileOpener = std::function<vlmx::IReadStream*(const std::string& path)>;
int32_t feedVideoTSFolder(const std::string& folder, CDVDVideoFolderLayout& layout, IInfoLogger* logger,
                          const VideoTSFileOpener& open);
