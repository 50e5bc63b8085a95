#pragma once
// Test support for the outside tools that read our images back (xorriso,
// isoinfo, 7z, udfinfo, dumpet ...): finding them, running them and a
// temporary folder of the test's own.

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace isoToolTest {

inline bool installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The command's standard output, with its standard error unless withErrors
// is false; status gets its exit status (-1 when it did not exit).
inline std::string run(const std::string& command, int* status = nullptr, bool withErrors = true) {
    std::string output;
    int code = -1;
    if (FILE* pipe = ::popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, got);
        const int raw = ::pclose(pipe);
        code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    if (status)
        *status = code;
    return output;
}

// Single quotes for the shell: the tests' paths hold spaces and non-ASCII
// names.
inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A fresh folder under the system's temporary folder, removed with it.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("isotest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
};

}  // namespace isoToolTest
