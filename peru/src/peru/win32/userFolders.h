#pragma once
// The user's folders on this machine: the home folder, the XDG base folders
// and the XDG user folders of "user-dirs.dirs", which we parse ourselves so
// the core needs no GLib. Paths are UTF-8 and carry no final "/" (but "/").

#include <map>
#include <optional>
#include <string>

namespace peru::win32 {

// $HOME, else the home folder of the user's passwd entry; "" when neither.
std::string homeFolder();
// The XDG base folder of the variable when it holds an absolute path, else
// the home folder joined with the default ("XDG_DATA_HOME", ".local/share").
std::string xdgBaseFolder(const char* variable, const char* homeRelativeDefault);
// The keys of a "user-dirs.dirs" text with their absolute folders. Values are
// "$HOME/…", "$HOME" or absolute paths, in double quotes with shell escapes;
// a relative value is ignored, and so is a value that is the home folder
// itself, the file's way of switching a folder off. A later line wins.
std::map<std::string, std::string> parseUserDirs(const std::string& text, const std::string& home);
// The folder of a key of the user's "user-dirs.dirs"; nullopt when the key
// is unset or switched off, or when its folder does not exist.
std::optional<std::string> userDirFolder(const std::string& key);
// The user's desktop folder (XDG_DESKTOP_DIR), nullopt as above.
std::optional<std::string> desktopFolder();
// The trash folder of the home volume: $XDG_DATA_HOME/Trash.
std::string homeTrashFolder();
// Whether the path names an existing folder.
bool isExistingFolder(const std::string& path);
// The path without "." and empty components and without a final "/";
// ".." takes back the component before it. Only for absolute paths.
std::string normalizedPath(const std::string& absolutePath);

} // namespace peru::win32
