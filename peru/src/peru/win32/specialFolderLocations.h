#pragma once
// Where each special folder (CSIDL) lives on this machine: the item sequence
// of our shell namespace that stands for it, as the XDG folders give it.

#include <cstdint>
#include <optional>
#include <vector>

#include "peru/win32/shellNamespace.h"

namespace peru::win32 {

// nullopt when the folder is unknown, or when its XDG user folder is unset,
// switched off or missing, so the callers' fallbacks apply.
std::optional<std::vector<ShellItemData>> specialFolderLocation(int32_t csidl);

} // namespace peru::win32
