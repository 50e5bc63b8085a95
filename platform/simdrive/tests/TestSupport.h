#pragma once
// The tests' side of the SG_IO seam: CDBs built byte by byte, a reply with its
// data and sense, a fresh medium folder per test, and a few decoders.

#include "simdrive/DaemonProcess.h"
#include "simdrive/Drive.h"
#include "simdrive/Medium.h"
#include "simdrive/RemoteDrive.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simdrive::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string sub(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Reply {
    CommandResult result;
    std::vector<uint8_t> data;  // the bytes transferred
    std::array<uint8_t, 32> sense{};

    bool good() const { return result.good(); }
    SenseCode code() const { return {static_cast<uint8_t>(sense[2] & 0x0F), sense[12], sense[13]}; }
    uint32_t be32(size_t at) const;
    uint16_t be16(size_t at) const;
};

// Sends commands to any execute() with the transport's shape.
using Executor = std::function<CommandResult(const uint8_t*, size_t, Direction, uint8_t*, size_t, uint8_t*, uint32_t)>;

class Host {
public:
    explicit Host(Drive& drive);
    explicit Host(Executor executor) : execute_(std::move(executor)) {}
    explicit Host(RemoteDrive& remote);

    Reply in(std::vector<uint8_t> cdb, size_t length, uint32_t timeoutMs = 0);
    Reply out(std::vector<uint8_t> cdb, const std::vector<uint8_t>& data, uint32_t timeoutMs = 0);
    Reply none(std::vector<uint8_t> cdb, uint32_t timeoutMs = 0);
    // Swallows pending unit attentions (as a host's first TEST UNIT READY does).
    void settle();

    Reply testUnitReady() { return none({0x00, 0, 0, 0, 0, 0}); }
    Reply inquiry(uint16_t allocation = 96);
    Reply getConfiguration(uint8_t requestType, uint16_t start, uint16_t allocation = 8192);
    uint16_t currentProfile();
    std::vector<uint16_t> currentFeatures();
    Reply readDiscInformation(uint16_t allocation = 34);
    Reply readTrackInformation(uint8_t addressType, uint32_t number, uint16_t allocation = 48);
    Reply readToc(uint8_t format, bool msf = false, uint8_t start = 0, uint16_t allocation = 2048);
    Reply readCapacity();
    Reply readFormatCapacities(uint16_t allocation = 252);
    Reply modeSense(uint8_t page, uint16_t allocation = 256, uint8_t control = 0);
    Reply modeSelect(const std::vector<uint8_t>& page);
    // Changes page 05h: each byte given replaces the current one.
    Reply setWriteParameters(std::initializer_list<std::pair<size_t, uint8_t>> bytes);
    Reply write10(int64_t lba, uint16_t blocks, const std::vector<uint8_t>& data);
    Reply read10(int64_t lba, uint16_t blocks);
    Reply readCd(int64_t lba, uint32_t blocks, uint8_t fields, uint8_t subChannel = 0, uint8_t expected = 0);
    Reply closeTrackSession(uint8_t function, uint16_t number, bool immediate = false);
    Reply synchronizeCache(bool immediate = false);
    Reply reserveTrack(uint32_t blocks);
    Reply blank(uint8_t type, bool immediate = false);
    Reply formatUnit(uint8_t type, uint32_t blocks, uint32_t parameter = 0, bool immediate = false);
    Reply requestSense();

private:
    Executor execute_;
};

// A simdrived of this build, started for a test.
class DaemonProcess : public simdrive::DaemonProcess {
public:
    explicit DaemonProcess(const std::vector<std::string>& arguments)
        : simdrive::DaemonProcess(SIMDRIVED_PATH, arguments) {}
};

// Blocks of a recognisable pattern: block i of a run starting at lba.
std::vector<uint8_t> patternBlocks(int64_t lba, size_t blocks, uint8_t salt = 0);
std::vector<uint8_t> readFile(const std::string& path);
// Part of a (large, sparse) file.
std::vector<uint8_t> readFileRange(const std::string& path, int64_t offset, size_t length);

}  // namespace simdrive::test
