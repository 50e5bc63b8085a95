#pragma once
// The framework's temporary folders and environment helpers, and a folder
// whose registry hives and XDG folders are the test's own.

#include <filesystem>
#include <string>

#include "environmentTestSupport.h"
#include "tempFolderTestSupport.h"

namespace services_test {

using TempFolder = peru::test::TempFolder;
using ScopedEnvironment = peru::test::ScopedEnvironmentVariable;
using peru::test::readFile;

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    peru::test::writeFile(path, content);
}

// A temporary folder whose "hives", "data" and "cache" sub-folders are the
// registry and the XDG folders for the test's life.
class TempUserFolders : public TempFolder {
public:
    TempUserFolders()
        : m_registry("PERU_REGISTRY_DIR", file("hives")), m_data("XDG_DATA_HOME", file("data")),
          m_cache("XDG_CACHE_HOME", file("cache")) {}

private:
    ScopedEnvironment m_registry;
    ScopedEnvironment m_data;
    ScopedEnvironment m_cache;
};

} // namespace services_test
