#pragma once
// The user's private folder for run-time objects (lock files, sockets):
// $XDG_RUNTIME_DIR/corvane-<kind>, or /tmp/corvane-<uid>/<kind> without it.
// Folders are made 0700 and must be real folders owned by the user, so no
// other user can plant a link or squat the name.

#include <string>

namespace peru::win32 {

// The folder path, made when missing; empty when it cannot be made or is not
// safely owned.
std::string getPrivateRuntimeFolder(const std::string& kind);

} // namespace peru::win32
