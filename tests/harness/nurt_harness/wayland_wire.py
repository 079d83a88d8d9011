"""Just enough of a Wayland client, on the wire protocol itself, to ask a compositor for an
activation token (xdg_activation_v1), as a launcher does before it starts a program."""

import os
import socket
import struct

from .errors import HarnessError

_DISPLAY = 1  # wl_display is object 1 on every connection


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class _Connection:
    def __init__(self, path, timeout):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(timeout)
        self._socket.connect(path)
        self._buffer = b""
        self._next_id = 2

    def close(self):
        self._socket.close()

    def new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def send(self, target, opcode, body=b""):
        self._socket.sendall(struct.pack("<II", target, ((8 + len(body)) << 16) | opcode) + body)

    def receive(self):
        """One event: (object, opcode, body)."""
        while True:
            if len(self._buffer) >= 8:
                target, word = struct.unpack_from("<II", self._buffer)
                size = word >> 16
                if len(self._buffer) >= size:
                    body, self._buffer = self._buffer[8:size], self._buffer[size:]
                    if target == _DISPLAY and (word & 0xFFFF) == 0:
                        _, code = struct.unpack_from("<II", body)
                        raise HarnessError(f"the compositor refused a request (error {code}): {_read_string(body, 8)[0]}")
                    return target, word & 0xFFFF, body
            chunk = self._socket.recv(4096)
            if not chunk:
                raise HarnessError("the compositor closed the connection")
            self._buffer += chunk


def _read_string(body, at):
    length, = struct.unpack_from("<I", body, at)
    return body[at + 4:at + 4 + length - 1].decode(), at + 4 + length + (-length % 4)


def activation_token(runtime_dir, display_name, timeout=10.0):
    """A fresh activation token from the compositor at XDG_RUNTIME_DIR/WAYLAND_DISPLAY."""
    connection = _Connection(os.path.join(runtime_dir, display_name), timeout)
    try:
        registry, done = connection.new_id(), connection.new_id()
        connection.send(_DISPLAY, 1, struct.pack("<I", registry))  # get_registry
        connection.send(_DISPLAY, 0, struct.pack("<I", done))  # sync: every global comes before its done
        activation = None
        while True:
            target, opcode, body = connection.receive()
            if target == registry and opcode == 0:  # global(name, interface, version)
                name, = struct.unpack_from("<I", body)
                interface, at = _read_string(body, 4)
                if interface == "xdg_activation_v1":
                    activation = connection.new_id()
                    # bind(name, new_id of interface and version)
                    connection.send(registry, 0, struct.pack("<I", name) + _string(interface) + struct.pack("<II", 1, activation))
            elif target == done and opcode == 0:
                break
        if activation is None:
            raise HarnessError("the compositor offers no xdg_activation_v1")
        token = connection.new_id()
        connection.send(activation, 1, struct.pack("<I", token))  # get_activation_token
        connection.send(token, 3)  # commit
        while True:
            target, opcode, body = connection.receive()
            if target == token and opcode == 0:  # done(token)
                return _read_string(body, 0)[0]
    finally:
        connection.close()
