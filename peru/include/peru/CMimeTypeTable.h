#pragma once
// The built-in table of file extensions and MIME types: the MIME type of an
// extension (".mp3" gives "audio/mpeg") and the extensions of a MIME type.
// Building it fills two maps from about two hundred rows, so a caller that
// looks up many extensions keeps one table.

#include <map>
#include <string>
#include <vector>

namespace peru {

class CMimeTypeTable {
public:
    CMimeTypeTable();

    // The MIME type of extension (leading dot included, any letter case, the
    // bytes lowered with the runtime library's tolower), or "" when unknown.
    // Where the table names an extension twice, the later row holds.
    std::string getMimeType(const std::string& extension) const;

    // The extensions of every row with mimeType, in table order; empty when
    // the table has none.
    std::vector<std::string> getExtensions(const std::string& mimeType) const;

private:
    std::map<std::string, std::string> m_byExtension;
    std::map<std::string, std::vector<std::string>> m_byMimeType;
};

} // namespace peru
