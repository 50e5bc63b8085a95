#pragma once
// Shortcuts on this machine: symbolic links and freedesktop ".desktop" files
// of Type=Link whose URL is a local "file" URI.

#include <optional>
#include <string>

namespace peru::win32 {

// The absolute UTF-8 path a shortcut leads to; nullopt when the path is no
// shortcut, or a link that leads nowhere (dangling, a loop, a remote URL).
std::optional<std::string> shellLinkTarget(const std::string& path);

// The URL of a ".desktop" text when its [Desktop Entry] group has Type=Link;
// nullopt otherwise.
std::optional<std::string> desktopLinkURL(const std::string& text);

} // namespace peru::win32
