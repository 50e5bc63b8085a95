#pragma once
// Who may use a pipe. The access list is written as the security descriptor
// text that servers describe themselves with; on this platform every pipe is
// narrowed to its owner: the socket is 0600 in a 0700 folder, and both ends
// check the peer's user id.

#include <cstdint>
#include <string>
#include <vector>

namespace peru::win32 {

enum class PipeTrustee { builtinAdministrators, authenticatedUsers, anonymous, builtinGuests, other };

enum PipeRights : uint32_t {
    pipeRightAll = 0x10000000,
    pipeRightExecute = 0x20000000,
    pipeRightWrite = 0x40000000,
    pipeRightRead = 0x80000000,
};

struct PipeAccessEntry {
    PipeTrustee trustee;
    bool allow;
    uint32_t rights;
};

// "D:" and one "(A;OICI;GA;;;AU)"-style group per entry.
std::string buildPipeSecurityText(const std::vector<PipeAccessEntry>& entries);

// The entries pipe servers use: authenticated users and administrators, all
// access.
std::vector<PipeAccessEntry> getPipeServerAccessEntries();

// True when the process at the other end of the connected socket runs as
// the expected user (our own effective user id unless a test set another).
bool isTrustedPipePeer(int socketFd);

// Tests pose as another user with this; a negative value restores our own.
void setExpectedPipePeerUid(int64_t uid);

} // namespace peru::win32
