#pragma once
// A private temporary folder that TMPDIR points to while a swap test runs, so
// the test sees exactly the swap files it made. The previous TMPDIR comes
// back afterwards.

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace peru::test {

class CTempFolderScope {
public:
    CTempFolderScope() {
        const char* previous = std::getenv("TMPDIR");
        if (previous) m_previous = previous;
        std::string pattern = (std::filesystem::temp_directory_path() / "peru-swap-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        ::setenv("TMPDIR", m_folder.c_str(), 1);
    }
    ~CTempFolderScope() {
        if (m_previous)
            ::setenv("TMPDIR", m_previous->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    CTempFolderScope(const CTempFolderScope&) = delete;
    CTempFolderScope& operator=(const CTempFolderScope&) = delete;

    const std::string& folder() const { return m_folder; }

    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::optional<std::string> m_previous;
    std::string m_folder;
};

} // namespace peru::test
