#pragma once
// Reading back what a simulated medium holds.

#include <cstdint>
#include <fstream>
#include <string>

namespace drive_commands::test {

// bytes of the medium's user data from the LBA on (the file is as large as
// the medium); empty when it holds fewer.
inline std::string readUserData(const std::string& file, int64_t lba, size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string data(bytes, '\0');
    in.seekg(lba * 2048);
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    return in.gcount() == static_cast<std::streamsize>(bytes) ? data : std::string();
}

}  // namespace drive_commands::test
