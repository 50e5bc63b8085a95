#pragma once
// The recorder library's settings files ("MSG\SCSI.MSG", "MSG\CDROM.MSG"):
// a path below the program's data folder, read first from the user's
// settings folder (where every write goes) and then from the copy that ships
// with the program, which is never written.

#include <cstddef>
#include <string>

namespace drive_commands {

class ProfileFile {
public:
    static constexpr size_t kTextSize = 512;

    // A relative path (backslashes separate folders) lies below the data and
    // the settings folder; an absolute path is read and written where it is.
    // Without an extension the default (".INI" when none) is added; an empty
    // path names the executable with the default extension.
    void Locate(const char* relativePath, const char* defaultExtension);
    // The text (at most 511 characters), empty when the section, the key or
    // the file is missing; the buffer is overwritten by the next read.
    const char* ReadString(const char* section, const char* key);
    // Line feeds in the text become "#". Nothing for a missing argument.
    void WriteString(const char* section, const char* key, const char* text);

    const std::string& ShippedPath() const { return m_shippedPath; }
    const std::string& UserPath() const { return m_userPath; }

private:
    char m_text[kTextSize] = {};
    std::string m_shippedPath;
    std::string m_userPath;
};

class ProfileEntry {
public:
    ProfileEntry(ProfileFile& file, const char* section, const char* key);
    // Copies the entry's text into destination (size bytes, terminated).
    void Read(char* destination, size_t size);
    void WriteNumber(long value);
    void WriteText(const char* text);

private:
    ProfileFile& m_file;
    std::string m_section;
    std::string m_key;
};

// The library's message catalogue and its per-drive reader settings.
inline constexpr const char* kCataloguePath = "MSG\\SCSI.MSG";
inline constexpr const char* kReaderSettingsPath = "MSG\\CDROM";
inline constexpr const char* kReaderSettingsExtension = ".MSG";

}  // namespace drive_commands
