#pragma once
// Helpers shared by the value store tests: a temporary folder with files
// read and written as bytes, "file" URIs into it, and name enumerations as
// UTF-8 lists.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "peru/CURI.h"
#include "peru/IConstEnum.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::valuestoretest {

inline std::string utf8(const String& text) {
    const String converted = toUTF8String(text);
    return std::string(static_cast<const char*>(converted.getData()),
                       static_cast<size_t>(converted->getByteLength()));
}

inline String text(const std::string& utf8Text) {
    return stringFromUTF8(utf8Text.c_str(), static_cast<int>(utf8Text.size()));
}

inline std::vector<std::string> namesOf(const P<IConstEnum>& names) {
    std::vector<std::string> result;
    while (names->hasMoreElements()) {
        PC<IBase> entry = names->nextConst();
        result.push_back(utf8(String(const_cast<IString*>(cast<IString>(entry.get())))));
    }
    return result;
}

// A fresh folder below /tmp, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/peru-valuestoreXXXXXX";
        if (mkdtemp(pattern)) m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string pathOf(const std::string& name) const { return m_path + "/" + name; }
    P<IURI> uriOf(const std::string& name) const {
        return createObject<CURI>(__FILE__, __LINE__, text("file://" + pathOf(name)));
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(pathOf(name)); }
    std::string read(const std::string& name) const {
        std::ifstream file(pathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
        file << bytes;
    }
    // The names of the folder's entries, to see that no temporary file stays.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

} // namespace peru::valuestoretest
