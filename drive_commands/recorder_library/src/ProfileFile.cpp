/*
 * Reads and writes string settings kept in two INI files: a user copy under the settings folder
 * and a shipped copy under the data folder or next to the executable. Locate must run first to set
 * both paths. Reads try the user copy and fall back to the shipped one, while writes go only to
 * the user copy. ProfileEntry binds a file, section and key so one setting can be read and written
 * on its own.
 */
#include "drive_commands/recorder_library/ProfileFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "drive_commands/recorder_library/IniFile.h"
#include "drive_commands/recorder_library/libraryFiles.h"

namespace drive_commands {
namespace {

// The default extension, or ".INI" when none is given, is added only when the path has none.
std::string withExtension(std::filesystem::path path, const char* defaultExtension) {
    const std::string extension = defaultExtension && *defaultExtension ? defaultExtension : ".INI";
    if (!path.has_extension())
        path += extension;
    return path.string();
}

// Reads the /proc link to the running executable; gives an empty path if the link can't be read.
std::string executablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

}  // namespace

void ProfileFile::Locate(const char* relativePath, const char* defaultExtension) {
    const std::string extension = defaultExtension && *defaultExtension ? defaultExtension : ".INI";
    // With no path, the file is named after the executable with its extension replaced, e.g.
    // /opt/app/rec gives rec.INI next to it and in the settings folder. An empty settings folder
    // leaves no user path, so WriteString then does nothing.
    if (!relativePath || !*relativePath) {
        const std::filesystem::path named = std::filesystem::path(executablePath()).replace_extension(extension);
        const std::string settings = GetLibraryFolders().settings;
        m_shippedPath = named.string();
        m_userPath = settings.empty() ? std::string() : (std::filesystem::path(settings) / named.filename()).string();
        return;
    }
    std::string path = relativePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    // An absolute path serves as both copies, so reads and writes share one file.
    if (path.front() == '/') {
        m_shippedPath = withExtension(path, defaultExtension);
        m_userPath = m_shippedPath;
        return;
    }
    const LibraryFolders folders = GetLibraryFolders();
    m_shippedPath = withExtension(std::filesystem::path(folders.data) / path, defaultExtension);
    m_userPath = folders.settings.empty() ? std::string()
                                          : withExtension(std::filesystem::path(folders.settings) / path,
                                                          defaultExtension);
}

// Returns the member buffer, which the next call overwrites. Long values are truncated, and a
// missing key gives an empty string.
const char* ProfileFile::ReadString(const char* section, const char* key) {
    m_text[0] = '\0';
    if (!section || !key)
        return m_text;
    std::optional<std::string> value;
    if (!m_userPath.empty())
        value = ReadIniValue(m_userPath, section, key);
    // The shipped file is skipped when both paths are the same, since that file was already read.
    if (!value && m_shippedPath != m_userPath)
        value = ReadIniValue(m_shippedPath, section, key);
    if (value)
        std::snprintf(m_text, sizeof m_text, "%s", value->c_str());
    return m_text;
}

void ProfileFile::WriteString(const char* section, const char* key, const char* text) {
    if (!section || !key || !text || m_userPath.empty())
        return;
    std::string value = text;
    // Newlines become '#' so the value stays on one INI line.
    std::replace(value.begin(), value.end(), '\n', '#');
    WriteIniValue(m_userPath, section, key, value);
}

// Section and key are copied and null becomes empty, but the file is held by reference and must
// outlive the entry.
ProfileEntry::ProfileEntry(ProfileFile& file, const char* section, const char* key)
    : m_file(file), m_section(section ? section : ""), m_key(key ? key : "") {}

void ProfileEntry::Read(char* destination, size_t size) {
    if (!destination || size == 0)
        return;
    std::snprintf(destination, size, "%s", m_file.ReadString(m_section.c_str(), m_key.c_str()));
}

void ProfileEntry::WriteNumber(long value) {
    const std::string text = std::to_string(value);
    m_file.WriteString(m_section.c_str(), m_key.c_str(), text.c_str());
}

void ProfileEntry::WriteText(const char* text) {
    m_file.WriteString(m_section.c_str(), m_key.c_str(), text);
}

}  // namespace drive_commands
