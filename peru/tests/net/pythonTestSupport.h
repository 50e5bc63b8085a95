#pragma once
// Runs Debian's Python (/usr/bin/python3) beside a test: a child process
// whose standard output the test reads line by line, each wait bounded.

#include <string>
#include <vector>

#include "childProcessTestSupport.h"

namespace peru::test {

class PythonProcess : public ChildProcess {
public:
    // Starts /usr/bin/python3 with the arguments and writes input to its
    // standard input.
    explicit PythonProcess(const std::vector<std::string>& arguments, const std::string& input = std::string())
        : ChildProcess(withPython(arguments), input) {}

private:
    static std::vector<std::string> withPython(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"/usr/bin/python3"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }
};

inline std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

inline std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace peru::test
