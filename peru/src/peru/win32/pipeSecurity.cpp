/*
 * Builds the access text for the pipe server from allow and deny entries, and uses the kernel's
 * peer credentials to check that a connected socket belongs to the expected user. The expected
 * user id is one atomic shared by every thread. Until setExpectedPipePeerUid stores a non-negative
 * id, the process's own effective user id is expected.
 */
#include "peru/win32/pipeSecurity.h"

#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

namespace peru::win32 {

namespace {

// -1 means no id has been set yet.
std::atomic<int64_t> expectedPeerUid{-1};

const char* trusteeText(PipeTrustee trustee) {
    switch (trustee) {
    case PipeTrustee::builtinAdministrators: return "BA";
    case PipeTrustee::authenticatedUsers: return "AU";
    case PipeTrustee::anonymous: return "AN";
    case PipeTrustee::builtinGuests: return "BG";
    default: return "";
    }
}

std::string rightsText(uint32_t rights) {
    // Any bit of pipeRightAll gives "GA" alone and drops the other rights; otherwise read, write
    // and execute are appended in that order, e.g. "GRGW".
    if (rights & pipeRightAll) return "GA";
    std::string text;
    if (rights & pipeRightRead) text += "GR";
    if (rights & pipeRightWrite) text += "GW";
    if (rights & pipeRightExecute) text += "GX";
    return text;
}

} // namespace

// Each entry becomes "(A;OICI;<rights>;;;<trustee>)", with D for deny; the two server entries give
// "D:(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)".
std::string buildPipeSecurityText(const std::vector<PipeAccessEntry>& entries) {
    std::string text = "D:";
    for (const PipeAccessEntry& entry : entries) {
        text += "(";
        text += entry.allow ? "A;" : "D;";
        text += "OICI;";
        text += rightsText(entry.rights);
        text += ";";
        text += ";;";
        text += trusteeText(entry.trustee);
        text += ")";
    }
    return text;
}

std::vector<PipeAccessEntry> getPipeServerAccessEntries() {
    return {{PipeTrustee::authenticatedUsers, true, pipeRightAll},
            {PipeTrustee::builtinAdministrators, true, pipeRightAll}};
}

bool isTrustedPipePeer(int socketFd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // A failed credential query counts as an untrusted peer.
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    int64_t expected = expectedPeerUid.load();
    // A negative stored id falls back to the current effective user, so by default only the same
    // user is accepted.
    if (expected < 0) expected = static_cast<int64_t>(::geteuid());
    return static_cast<int64_t>(credentials.uid) == expected;
}

void setExpectedPipePeerUid(int64_t uid) { expectedPeerUid = uid; }

} // namespace peru::win32
