#pragma once
// A folder of its own under the system's temporary folder for tests that
// work on real files.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {

// A folder of its own under the system's temporary folder, removed with
// everything in it when the owner goes.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "peru-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    std::string newFile() { return file("file" + std::to_string(++m_counter) + ".bin"); }
    const std::filesystem::path& path() const { return m_path; }

    // Names in the folder, so a test can see that no temporary file is left.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path m_path;
    int m_counter = 0;
};


// The whole content of a file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Creates or replaces the file with exactly these bytes.
inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A "file" URI for a path on disk.
inline P<IURI> fileURI(const std::string& path) {
    return createObject<CURI>(__FILE__, __LINE__,
                              "file://" + CURI::escape(stringFromUTF8(path.c_str()), CURI::PATH_CHARS));
}

} // namespace peru::test
