/*
 * Runs SCSI commands through the Linux SG_IO ioctl on one open device file. Every open, ioctl and
 * close goes through a replaceable table of system calls: sgSystemCalls() reads it, and
 * setSgSystemCalls() swaps it, with null restoring the real calls. execute() fills an sg_io_hdr
 * from the request and copies the status, host and driver status, residual and sense length back
 * into an SgResult.
 */
#include "crv_spti/LinuxSgTransport.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace crvspti {
namespace {

int realOpen(const char* path, int flags) {
    // O_CLOEXEC keeps the descriptor out of programs the process starts.
    return ::open(path, flags | O_CLOEXEC);
}

int realIoctl(int fd, unsigned long request, void* argument) {
    return ::ioctl(fd, request, argument);
}

int realClose(int fd) {
    return ::close(fd);
}

const SgSystemCalls kRealCalls{realOpen, realIoctl, realClose};

std::atomic<const SgSystemCalls*> g_calls{&kRealCalls};

int sgDirection(Direction direction) {
    switch (direction) {
    case Direction::ToDevice: return SG_DXFER_TO_DEV;
    case Direction::FromDevice: return SG_DXFER_FROM_DEV;
    case Direction::None: break;
    }
    return SG_DXFER_NONE;
}

}  // namespace

const SgSystemCalls& sgSystemCalls() {
    return *g_calls.load();
}

void setSgSystemCalls(const SgSystemCalls* calls) {
    g_calls.store(calls ? calls : &kRealCalls);
}

std::string describeOpenFailure(const std::string& device, int error) {
    if (error == EACCES || error == EPERM) {
        return "Cannot open " + device +
               ": permission denied. Reading and writing optical drives needs membership in the group "
               "\"cdrom\" (for example \"sudo usermod -aG cdrom $USER\", then log in again).";
    }
    return "Cannot open " + device + ": " + std::strerror(error) + ".";
}

std::unique_ptr<LinuxSgTransport> LinuxSgTransport::open(const std::string& device, int& error) {
    const int fd = sgSystemCalls().open(device.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        // errno is read right after the call through the table, so a replacement table must set it
        // on failure.
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<LinuxSgTransport>(new LinuxSgTransport(fd));
}

LinuxSgTransport::~LinuxSgTransport() {
    sgSystemCalls().close(m_fd);
}

SgResult LinuxSgTransport::execute(const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                                   size_t length, uint8_t* sense, uint32_t timeoutMs) {
    sg_io_hdr_t header{};
    header.interface_id = 'S';
    // A zero length means no data phase whatever the direction, and then no buffer pointer is
    // passed.
    header.dxfer_direction = length == 0 ? SG_DXFER_NONE : sgDirection(direction);
    header.cmd_len = static_cast<unsigned char>(cdbLength);
    header.mx_sb_len = static_cast<unsigned char>(kSenseSize);
    header.dxfer_len = header.dxfer_direction == SG_DXFER_NONE ? 0 : static_cast<unsigned int>(length);
    header.dxferp = header.dxfer_len ? buffer : nullptr;
    header.cmdp = const_cast<unsigned char*>(cdb);
    header.sbp = sense;
    header.timeout = timeoutMs;

    SgResult result;
    if (sgSystemCalls().ioctl(m_fd, SG_IO, &header) < 0) {
        // A failing ioctl that left errno at 0 still reports an error, as EIO.
        result.error = errno ? errno : EIO;
        return result;
    }
    result.status = header.status;
    result.host = header.host_status;
    result.driver = header.driver_status;
    result.residual = header.resid;
    // Capped at kSenseSize, the size given to the kernel in mx_sb_len.
    result.senseLength = header.sb_len_wr > kSenseSize ? kSenseSize : header.sb_len_wr;
    return result;
}

int LinuxSgTransport::reset() {
    int kind = SG_SCSI_RESET_DEVICE;
    // Answers 0 on success, or the errno of the failed reset.
    return sgSystemCalls().ioctl(m_fd, SG_SCSI_RESET, &kind) < 0 ? errno : 0;
}

}  // namespace crvspti
