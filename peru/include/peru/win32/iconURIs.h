#pragma once
// Icon URIs of the shell and the raw icon and menu loaders of the GUI's
// platform windows.

#include <cstdint>
#include <string>
#include <vector>

#include <win32/types.h>

#include "peru/P.h"
#include "peru/String.h"

namespace peru {
class IURI;
}

namespace peru::win32 {

// Sizes of the system's small and large icons.
inline constexpr int32_t SMALL_ICON_SIZE = 16;
inline constexpr int32_t LARGE_ICON_SIZE = 32;

// "winsysicon:<index>".
P<IURI> makeSystemIconURI(int32_t index);
// "iconfile" with host and path of the file's URI and the index as fragment.
P<IURI> makeIconFileURI(const String& path, int32_t index);

// Flags are accepted for the callers' sake; every icon here is shared-safe.
HICON loadIconHandle(const P<IURI>& uri, int32_t width, int32_t height, uint32_t flags);
HICON loadLargeIconHandle(const P<IURI>& uri, uint32_t flags);
HICON loadSmallIconHandle(const P<IURI>& uri, uint32_t flags);
// Menus come from the GUI layer's own resources: null until it has them.
HMENU loadMenuHandle(const P<IURI>& uri);

// The freedesktop icon names, best first, that stand for the icon of a
// "winresicon" module and index; empty when we know no such icon.
std::vector<std::string> stockIconNames(const std::string& module, int32_t index);

} // namespace peru::win32
