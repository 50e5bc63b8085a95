"""A hostile peer of the remote-call tests, written apart from the C++ layer:
connects to the pipe's socket, prints the first request it receives as hex,
answers it with the bytes given in hex, and waits for the host to hang up."""

import socket
import sys

path, reply = sys.argv[1], bytes.fromhex(sys.argv[2])
peer = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
peer.connect(path)
print(peer.recv(1 << 20).hex(), flush=True)
peer.send(reply)
while peer.recv(1 << 20):
    pass
