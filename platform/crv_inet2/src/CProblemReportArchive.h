#pragma once
// A problem report as a zip archive: the report file and the files added to
// it, each stored under its file name (a second file of the same name gets
// "_2", "_3" ... before its extension).

#include <string>
#include <vector>

namespace cinet {

class CProblemReportArchive {
public:
    void add(const std::string& path);
    const std::vector<std::string>& files() const { return m_files; }
    void clear() { m_files.clear(); }

    // Writes the archive to the path through a temporary file beside it;
    // false (and no file) when a file cannot be read or the archive not
    // written.
    bool writeTo(const std::string& archivePath) const;

private:
    std::vector<std::string> m_files;
};

// The path of the lowest free "problemreport_NNNN.zip" (1 to 9999) in the
// folder (with a trailing "/"), reserved by creating it empty; empty when
// none is free.
std::string reserveReportArchive(const std::string& folder);

} // namespace cinet
