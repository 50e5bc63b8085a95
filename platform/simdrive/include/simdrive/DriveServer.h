#pragma once
// Serves one simulated drive on an owner-only Unix socket, so that several
// processes (a GUI under test, the test driver, stock tools through the shim)
// share it. Each connection is served on its own thread; connections from
// another user are refused. Beside the socket it keeps the sysfs entries the
// shim shows for the drive (<socket>.sysfs).

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simdrive {

class Drive;

class DriveServer {
public:
    // The socket's folder is created with mode 0700 when it does not exist.
    DriveServer(Drive& drive, std::string socketPath);
    ~DriveServer();
    DriveServer(const DriveServer&) = delete;
    DriveServer& operator=(const DriveServer&) = delete;

    void start();
    void stop();
    const std::string& socketPath() const { return socketPath_; }
    std::string sysfsPath() const { return socketPath_ + ".sysfs"; }

private:
    void acceptLoop();
    void serve(int fd);
    std::string control(const std::string& request);
    void writeSysfs() const;

    Drive& drive_;
    std::string socketPath_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::thread acceptor_;
    std::mutex clientsMutex_;  // guards clients_ and clientFds_
    std::vector<std::thread> clients_;
    std::vector<int> clientFds_;
    std::atomic<bool> stopping_{false};
};

}  // namespace simdrive
