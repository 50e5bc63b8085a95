"""A scripted HTTP peer on the loopback interface for the HTTP tests.

Usage: httpLoopbackServer.py < exchange.json

It listens on 127.0.0.1 with a free port, prints "PORT <port>", accepts one
connection, records the request and answers as the exchange says:
  "reply":        the answer's bytes, as hexadecimal text
  "segment":      bytes per send (0: all at once); each send is its own
                  TCP segment, 1 ms apart
  "after":        "keep" (leave the connection open until the client closes
                  it), "close", or "reset" (close with a reset)
  "readRequest":  read the request (head and Content-Length body) before
                  answering, and print it as "REQUEST <hex>"
  "resetAfter":   instead of answering, read this many bytes and reset
Every wait is bounded by 10 seconds; "DONE" ends the output.
"""

import json
import socket
import struct
import sys
import time

LIMIT = 10.0


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        part = conn.recv(65536)
        if not part:
            return data
        data += part
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        part = conn.recv(65536)
        if not part:
            break
        body += part
    return head + b"\r\n\r\n" + body


def reset(conn):
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def main():
    exchange = json.load(sys.stdin)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(LIMIT)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    conn, _ = listener.accept()
    conn.settimeout(LIMIT)
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    if "resetAfter" in exchange:
        received = 0
        while received < exchange["resetAfter"]:
            part = conn.recv(65536)
            if not part:
                break
            received += len(part)
        reset(conn)
        print("DONE", flush=True)
        return

    if exchange.get("readRequest", True):
        print("REQUEST " + read_request(conn).hex(), flush=True)

    reply = bytes.fromhex(exchange.get("reply", ""))
    segment = exchange.get("segment", 0) or len(reply) or 1
    for start in range(0, len(reply), segment):
        conn.sendall(reply[start:start + segment])
        if segment < len(reply):
            time.sleep(0.001)

    after = exchange.get("after", "close")
    if after == "reset":
        reset(conn)
    elif after == "keep":
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline:
            try:
                if not conn.recv(65536):
                    break
            except (socket.timeout, ConnectionError):
                break
        conn.close()
    else:
        conn.close()
    print("DONE", flush=True)


if __name__ == "__main__":
    main()
