#pragma once
#include <cstddef>
#include <string>

namespace vlmx::engine {

// A file written under a temporary name in its target's folder and renamed
// over the target only by commit, so that the target name never holds a
// partial file and a previous file of that name stays until the new one is
// complete. Going away without commit removes the temporary file.
class CReplacingFile {
public:
    explicit CReplacingFile(std::string path);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False when the temporary file could not be made.
    bool isOpen() const { return m_descriptor >= 0; }
    // All n bytes, or false (and every later write and commit fails).
    bool write(const void* bytes, size_t n);
    // Syncs, closes and renames over the target; false leaves the target
    // untouched and the temporary file removed.
    bool commit();
    // Removes the temporary file; the target stays untouched.
    void discard();

    // The folder a file of path goes to.
    static std::string folderOf(const std::string& path);

private:
    std::string m_path;
    std::string m_temporary;
    int m_descriptor = -1;
    bool m_failed = false;
};

}  // namespace vlmx::engine
