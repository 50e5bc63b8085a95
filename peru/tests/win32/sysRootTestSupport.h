#pragma once
// A small machine tree (/proc, /sys, /etc, /run/udev) in a temporary folder,
// set as the Windows layer's system root while it lives.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "../tempFolderTestSupport.h"
#include "peru/String.h"
#include "peru/stringConv.h"
#include "peru/win32/sysRoot.h"

namespace peru::test {

// The UTF-8 bytes of a framework string; "(null)" for the null string, so a
// test tells it from the empty one.
inline std::string utf8Of(const String &text) {
    if (text->isNull()) return "(null)";
    const String encoded = toUTF8Encoding(text);
    const int bytes = encoded->getByteLength();
    return bytes > 0 ? std::string(static_cast<const char *>(encoded.getData()), static_cast<size_t>(bytes))
                     : std::string();
}

class SysRootFixture {
public:
    SysRootFixture() { win32::setSysRoot(m_folder.path().string()); }
    ~SysRootFixture() { win32::setSysRoot("/"); }
    SysRootFixture(const SysRootFixture &) = delete;
    SysRootFixture &operator=(const SysRootFixture &) = delete;

    // The real path of a machine path inside the tree.
    std::string real(const std::string &machinePath) const {
        return (m_folder.path() / machinePath.substr(machinePath.find_first_not_of('/'))).string();
    }
    void write(const std::string &machinePath, const std::string &content) const {
        std::filesystem::create_directories(std::filesystem::path(real(machinePath)).parent_path());
        writeFile(real(machinePath), content);
    }
    void link(const std::string &machinePath, const std::string &target) const {
        std::filesystem::create_directories(std::filesystem::path(real(machinePath)).parent_path());
        std::filesystem::create_symlink(target, real(machinePath));
    }
    void folder(const std::string &machinePath) const { std::filesystem::create_directories(real(machinePath)); }
    const std::filesystem::path &path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

} // namespace peru::test
