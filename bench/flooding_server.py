#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What a device server that floods while it is set up costs ledcfg-cli and
# the window: a server on 127.0.0.1 sends as fast as it can from the moment
# it takes the connection and never agrees to the COM-PORT-OPTION, so the
# opening waits its whole 3 s; beside it, one that says nothing. Prints the
# peak resident memory of `send`, and of the window over its first 5 s,
# against each, in KiB, and the differences.
#   python3 bench/flooding_server.py LEDCFG_CLI LEDCFG
import os
import socket
import subprocess
import sys
import threading

cli = sys.argv[1]
window = sys.argv[2]
isolated = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts",
                        "without-serial-ports.sh")


def serve(flood):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen()

    def one(connection):
        chunk = b"x" * 65536
        try:
            while flood:
                connection.sendall(chunk)
            connection.recv(100)
        except OSError:
            pass
        connection.close()

    def accept():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=one, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener


def peak_kib(command):
    # GNU time gives the largest resident size of what it waited for.
    child = subprocess.run(["bash", isolated, "/usr/bin/time", "-f", "%M"] + command,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return int(child.stderr.strip().splitlines()[-1])


def send(port):
    return [cli, "send", "--port", f"rfc2217://127.0.0.1:{port}", "channel"]


def shown(port):
    # The window ends at SIGTERM: 5 s hold the whole opening and its box.
    return ["timeout", "5", window, "--port", f"rfc2217://127.0.0.1:{port}"]


silent = serve(False)
flooding = serve(True)
for name, command in (("", send), ("window_", shown)):
    quiet_kib = peak_kib(command(silent.getsockname()[1]))
    flood_kib = peak_kib(command(flooding.getsockname()[1]))
    print(f"{name}silent_kib={quiet_kib}")
    print(f"{name}flooding_kib={flood_kib}")
    print(f"{name}more_kib={flood_kib - quiet_kib}")
