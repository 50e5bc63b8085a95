#pragma once
// Starts a simdrived for a test or a benchmark and stops it (SIGTERM) when
// it goes, so that several processes can share the drive it serves.

#include <string>
#include <vector>

namespace simdrive {

class DaemonProcess {
public:
    // Runs program (the simdrived binary) with the arguments and waits until
    // it listens; throws std::runtime_error when it does not start.
    DaemonProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    // Ends it at once, as a crash or kill -9 would.
    void kill();
    int pid() const { return pid_; }

private:
    int pid_ = -1;
};

}  // namespace simdrive
