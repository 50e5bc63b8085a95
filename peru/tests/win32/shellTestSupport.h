#pragma once
// A user's home in a temporary folder for the special-folder and shell-item
// tests: HOME points at it, the XDG base variables are unset, and a fixture
// machine root carries a mount table with the root volume and one disc.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../environmentTestSupport.h"
#include "peru/IURI.h"
#include "peru/ISystem.h"
#include "peru/win32/IWin32System.h"
#include "peru/cast.h"
#include "sysRootTestSupport.h"

namespace peru::test {

// Unsets an environment variable for the life of the object.
class ScopedUnsetVariable {
public:
    explicit ScopedUnsetVariable(const char* name) : m_name(name) {
        if (const char* previous = std::getenv(name)) m_previous = previous;
        unsetenv(name);
    }
    ~ScopedUnsetVariable() {
        if (m_previous) setenv(m_name.c_str(), m_previous->c_str(), 1);
    }
    ScopedUnsetVariable(const ScopedUnsetVariable&) = delete;
    ScopedUnsetVariable& operator=(const ScopedUnsetVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

class HomeFixture {
public:
    HomeFixture() : m_home(m_folder.path().string() + "/home"), m_homeVariable("HOME", m_home) {
        std::filesystem::create_directories(m_home);
        m_root.write("/proc/self/mountinfo",
                     "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                     "40 21 11:0 / /media/disc ro,relatime shared:9 - udf /dev/sr0 ro\n");
    }

    const std::string& home() const { return m_home; }
    // Creates a folder below the home folder and gives its path.
    std::string folder(const std::string& relative) const {
        const std::string path = m_home + "/" + relative;
        std::filesystem::create_directories(path);
        return path;
    }
    void userDirs(const std::string& text) const {
        std::filesystem::create_directories(m_home + "/.config");
        writeFile(m_home + "/.config/user-dirs.dirs", text);
    }
    std::string temp() const { return m_folder.path().string(); }

private:
    TempFolder m_folder;
    SysRootFixture m_root;
    std::string m_home;
    ScopedEnvironmentVariable m_homeVariable;
    ScopedUnsetVariable m_config{"XDG_CONFIG_HOME"};
    ScopedUnsetVariable m_data{"XDG_DATA_HOME"};
    ScopedUnsetVariable m_cache{"XDG_CACHE_HOME"};
};

inline win32::IWin32System& win32System() {
    return *cast<win32::IWin32System>(getGlobalObject<ISystem>().get());
}

// The text of a URI; "(null)" for none.
inline std::string textOf(const P<IURI>& uri) { return uri ? utf8Of(uri->toUTF8String()) : "(null)"; }

inline std::string hexOf(const std::string& bytes) {
    static const char HEX[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += HEX[byte >> 4];
        text += HEX[byte & 0x0F];
    }
    return text;
}

// The "shellid" text of a folder on the fixture's root volume, written out
// independently of the namespace code: Computer, the volume "/", then one
// folder item per name.
inline std::string rootVolumeShellText(const std::string& absolutePath) {
    std::string text = "shellid:/1f01/" + hexOf("\x2f/");
    std::string rest = absolutePath.substr(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        text += "/31" + hexOf(rest.substr(0, slash));
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return text + "/";
}

} // namespace peru::test
