#pragma once
// Where the recorder library keeps its files: the message catalogue ships
// read-only in the program's data folder; per-drive settings go to the
// user's settings folder and the device list to the user's log folder. The
// program's folder is never written.

#include <cstdint>
#include <string>

namespace drive_commands {

struct LibraryFolders {
    // The program's data: the executable's folder, or <prefix>/share/olvera23
    // beside an installed program's bin folder.
    std::string data;
    // $XDG_CONFIG_HOME/corvane (else ~/.config/corvane).
    std::string settings;
    // $XDG_DATA_HOME/corvane/logs (else ~/.local/share/corvane/logs).
    std::string logs;
};

LibraryFolders GetLibraryFolders();
// Replaces the folders (tests); null returns to the ones of the machine.
void SetLibraryFolders(const LibraryFolders* folders);

// Writes the bytes to a temporary name in the file's folder (created when
// needed) and renames it over the file. False when that failed; the old file
// then stays as it was.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

// One line (printf rules, a line feed appended) into "devicelist_cdr.txt" of
// the log folder, which is emptied first; nothing when it cannot be written.
void LogDeviceListLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace drive_commands
