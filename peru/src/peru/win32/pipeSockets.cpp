/*
 * Turns a pipe name into a Unix socket path in the user's private pipe folder, and opens, listens
 * on and accepts sequenced-packet sockets there. Both connecting and accepting check the peer with
 * isTrustedPipePeer and drop it when it is another user. listenPipeSocket binds the path, recovers
 * it from a stale socket, restricts it to the owner and starts listening; closePipeListener
 * removes both the socket and the path. Sockets are close-on-exec, and interrupted connect and
 * accept calls are retried.
 */
#include "pipeSockets.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "peru/stringConv.h"
#include "peru/win32/pipeSecurity.h"
#include "peru/win32/privateRuntimeFolder.h"

namespace peru::win32 {

namespace {

bool makeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit sun_path, so a path of exactly sizeof(sun_path)
    // bytes is refused; the memset leaves the rest zeroed.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// SOCK_SEQPACKET keeps message boundaries between sender and receiver.
int newSocket() { return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0); }

int connectRaw(const sockaddr_un& address) {
    int fd = newSocket();
    if (fd < 0) return -1;
    int result;
    // A signal during connect leads to another attempt rather than a failure.
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string getPipeSocketPath(const String& name) {
    if (name->isNull()) return {};
    String utf8 = toUTF8String(name);
    // The name is taken up to its first NUL byte.
    std::string text(static_cast<const char*>(utf8.getData()));
    // Only a single path component is allowed; ".", ".." and anything holding '/' would name the
    // folder itself or something outside it.
    if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos) return {};
    std::string folder = getPrivateRuntimeFolder("pipes");
    if (folder.empty()) return {};
    std::string path = folder + "/" + text;
    // With Linux's 108-byte sun_path and a 100-byte folder, only names of at most 6 bytes fit.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
    return path;
}

int connectPipeSocket(const std::string& path) {
    sockaddr_un address;
    if (!makeAddress(path, address)) return -1;
    int fd = connectRaw(address);
    // When connectRaw fails, fd is -1 and the check is skipped; a peer that is another user is
    // closed and also reported as -1.
    if (fd >= 0 && !isTrustedPipePeer(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listenPipeSocket(const std::string& path) {
    sockaddr_un address;
    if (!makeAddress(path, address)) return -1;
    int fd = newSocket();
    if (fd < 0) return -1;
    bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // EADDRINUSE means a file already sits at the path, and a probe connection tells a live server
    // from a leftover.
    if (!bound && errno == EADDRINUSE) {
        // Only our own user can write the folder, so a socket nobody answers
        // on is one a crashed server of ours left behind.
        int probe = connectRaw(address);
        // When a live server answers, the probe is closed and the bind stays failed; only a
        // refused connection leads to unlinking the file and binding once more.
        if (probe >= 0) {
            ::close(probe);
        } else if (errno == ECONNREFUSED && ::unlink(path.c_str()) == 0) {
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        }
    }
    if (!bound) {
        ::close(fd);
        return -1;
    }
    // chmod and listen failures go through closePipeListener, so the path that was just bound is
    // removed as well.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 128) != 0) {
        closePipeListener(fd, path);
        return -1;
    }
    return fd;
}

int acceptPipeSocket(int listenFd) {
    int fd;
    do {
        fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (!isTrustedPipePeer(fd)) {
        ::close(fd);
        // Returning -2 rather than -1 lets the caller tell a refused peer from a failed accept on
        // the listener.
        return pipeRefusedPeer;
    }
    return fd;
}

void closePipeListener(int listenFd, const std::string& path) {
    ::close(listenFd);
    ::unlink(path.c_str());
}

} // namespace peru::win32
