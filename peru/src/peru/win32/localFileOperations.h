#pragma once
// The disk work behind the system object's file operations, on UTF-8 paths.
// Results are Win32 codes (0 for success), the currency of the callers.
// Writes go to a temporary name in the target's folder first, so a failed
// copy or move leaves the target as it was.

#include <cstdint>
#include <string>

namespace peru {
class ICopyFileProgessListener;
}

namespace peru::win32::localfs {

// rename(2) that never replaces an existing target.
using RenameFunction = int (*)(const char* source, const char* target);
int renameNoReplace(const char* source, const char* target);
// Tests swap the rename to simulate a move across file systems; null restores
// the real one.
void setRenameFunction(RenameFunction function);

// Moves a file or folder; across file systems it copies, then deletes the
// source. An existing target gives ERROR_ALREADY_EXISTS.
uint32_t moveItem(const std::string& source, const std::string& target);
// Moves onto an existing target of the same kind (folder or not): the old
// target is set aside first and only removed once the move succeeded, so a
// failed move leaves it as it was. A target of the other kind gives
// ERROR_ALREADY_EXISTS.
uint32_t moveReplacing(const std::string& source, const std::string& target, bool targetIsFolder);
// Copies one regular file with its mode and modification time. The listener
// sees (done, total) after each block; false stops with code 1235.
uint32_t copyFile(const std::string& source, const std::string& target, bool overwrite,
                  ICopyFileProgessListener* listener);
// Copies a folder tree (files, folders, symbolic links, FIFOs) to a new
// folder; other kinds of entries give ERROR_NOT_SUPPORTED.
uint32_t copyTree(const std::string& source, const std::string& target);

// A file or symbolic link (never a folder); false when it could not be removed.
bool deleteFile(const std::string& path);
// The folder and everything below it; symbolic links are removed, never
// followed.
bool deleteTree(const std::string& path);

bool isFolder(const std::string& path);
bool existsAnyKind(const std::string& path);

// One attempt to hold the file alone: true when no other open file holds it.
// A file created by the attempt is removed again.
bool tryExclusiveAccess(const std::string& path, bool mustExist);

} // namespace peru::win32::localfs
