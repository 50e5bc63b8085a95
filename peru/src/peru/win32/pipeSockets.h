#pragma once
// Socket plumbing shared by the pipe client and server: where a pipe name
// lives on disk and how its sockets are opened.

#include <string>

#include "peru/String.h"

namespace peru::win32 {

// The largest message one write sends; longer writes become several.
constexpr int pipeMessageLimit = 64 * 1024;

// The socket path of a pipe name in the user's private pipe folder; empty
// for names that cannot be a single file name there or do not fit a socket
// address.
std::string getPipeSocketPath(const String& name);

// A connected socket to the path, -1 when nobody listens there or the
// listener is not the expected user.
int connectPipeSocket(const std::string& path);

// A listening socket bound to the path (owner-only), -1 on failure. A stale
// socket left by a dead server is replaced; a live one is not.
int listenPipeSocket(const std::string& path);

// A connection from another user, closed at once.
constexpr int pipeRefusedPeer = -2;

// One accept: the connected socket, pipeRefusedPeer, or -1 when the accept
// fails.
int acceptPipeSocket(int listenFd);

// Closes the listening socket and removes its path.
void closePipeListener(int listenFd, const std::string& path);

} // namespace peru::win32
