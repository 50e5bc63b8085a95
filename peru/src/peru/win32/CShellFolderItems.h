#pragma once
// What the shell folders need to know of absolute item sequences of our
// namespace: their kind, their path and their names in words.

#include <optional>
#include <string>
#include <vector>

#include "peru/String.h"
#include "peru/win32/shellNamespace.h"

namespace peru::win32 {

bool isSpecialItem(const ShellItemData& item);
bool isVolumeItem(const ShellItemData& item);
// Whether the sequence is exactly the special item of that kind.
bool isSpecialItems(const std::vector<ShellItemData>& items, ShellSpecialItem kind);
// A special item, a volume item or a name item with a valid name.
bool isWellFormedItem(const ShellItemData& item);
// The desktop, Computer, Network, or a sequence with a path that does not
// end in a file item.
bool isBindableFolder(const std::vector<ShellItemData>& items);
// The path of the sequence without a final "/" (but "/"); nullopt without one.
std::optional<std::string> itemsPath(const std::vector<ShellItemData>& items);
// The name of the last item's entry on disk ("" for special and volume items).
std::string lastName(const std::vector<ShellItemData>& items);
// The mount points below Computer, "/" first, each once.
std::vector<std::string> volumeMountPaths();
// The file-system type of a mount point; "" when unknown.
std::string volumeFileSystemType(const std::string& mountPath);

// The name in words of the last item (the desktop's for none).
String displayNameOf(const std::vector<ShellItemData>& items);
// The name of the last item inside its folder for parsing.
std::string parsingNameOf(const ShellItemData& item);
// The kind of the entry in words; the null string when unknown.
String typeNameOf(const std::vector<ShellItemData>& items);

} // namespace peru::win32
