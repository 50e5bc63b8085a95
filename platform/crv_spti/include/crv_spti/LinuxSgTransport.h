#pragma once
// SG_IO on a Linux device node (/dev/srN, /dev/sgN), opened O_RDWR|O_NONBLOCK.
// The system calls go through one replaceable table, so that tests pack and
// map the SG_IO header against the simulator instead of a real drive.

#include <memory>
#include <string>

#include "crv_spti/ISgTransport.h"

namespace crvspti {

struct SgSystemCalls {
    int (*open)(const char* path, int flags);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    int (*close)(int fd);
};

// The table in use; the real calls unless a test replaced them.
const SgSystemCalls& sgSystemCalls();
// Replaces the table (for every transport opened afterwards and every
// command sent afterwards); null restores the real calls.
void setSgSystemCalls(const SgSystemCalls* calls);

// A clear text for a device that cannot be opened: access denied names the
// device and the "cdrom" group that grants it.
std::string describeOpenFailure(const std::string& device, int error);

class LinuxSgTransport : public ISgTransport {
public:
    // Null with the errno in error when the device cannot be opened.
    static std::unique_ptr<LinuxSgTransport> open(const std::string& device, int& error);
    ~LinuxSgTransport() override;

    SgResult execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer, size_t length,
                     uint8_t* sense, uint32_t timeoutMs) override;
    int reset() override;

private:
    explicit LinuxSgTransport(int fd) : m_fd(fd) {}

    int m_fd;
};

}  // namespace crvspti
