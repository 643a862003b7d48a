#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What a device server that floods while it is set up costs ledcfg-cli: a
# server on 127.0.0.1 sends as fast as it can from the moment it takes the
# connection and never agrees to the COM-PORT-OPTION, so the opening waits
# its whole 3 s; beside it, one that says nothing. Prints the peak resident
# memory of `send` against each, in KiB, and the difference.
#   python3 bench/flooding_server.py LEDCFG_CLI
import socket
import subprocess
import sys
import threading

cli = sys.argv[1]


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


def peak_kib(port):
    child = subprocess.run(["/usr/bin/time", "-f", "%M", cli, "send", "--port",
                            f"rfc2217://127.0.0.1:{port}", "channel"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(child.stderr.strip().splitlines()[-1])


silent = serve(False)
flooding = serve(True)
quiet_kib = peak_kib(silent.getsockname()[1])
flood_kib = peak_kib(flooding.getsockname()[1])
print(f"silent_kib={quiet_kib}")
print(f"flooding_kib={flood_kib}")
print(f"more_kib={flood_kib - quiet_kib}")
