#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# A batch of LINES channel commands with --gap 0, sent once to a local line
# (a pseudo-terminal) and once through Debian's ser2net with its default
# RFC 2217 accepter on 127.0.0.1 in front of the same kind of line; the far
# ends are read as fast as they come. Prints local_s, ser2net_s and ratio,
# medians over RUNS runs each.
#   python3 bench/through_ser2net.py LEDCFG_CLI SER2NET LINES RUNS
import os
import pty
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

cli, ser2net, lines, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
folder = tempfile.mkdtemp()
batch = os.path.join(folder, "hall.txt")
with open(batch, "w") as f:
    for i in range(lines):
        f.write(f"channel --address {i % 200 + 1} --channel {i % 32}\n")


def drained_line():
    master, slave = pty.openpty()
    stop = threading.Event()

    def drain():
        while not stop.is_set():
            try:
                os.read(master, 65536)
            except OSError:
                return

    threading.Thread(target=drain, daemon=True).start()
    return master, slave, stop


def timed(port):
    started = time.monotonic()
    subprocess.run([cli, "send", "--port", port, "--file", batch, "--gap", "0"], check=True,
                   stdout=subprocess.DEVNULL)
    return time.monotonic() - started


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


master, slave, stop = drained_line()
local = [timed(os.ttyname(slave)) for _ in range(runs)]
port = free_port()
config = os.path.join(folder, "ser2net.yaml")
with open(config, "w") as f:
    f.write("connection: &bus\n"
            f"  accepter: telnet(rfc2217),tcp,127.0.0.1,{port}\n"
            f"  connector: serialdev,{os.ttyname(slave)},9600n81,local\n")
server = subprocess.Popen([ser2net, "-n", "-d", "-c", config], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
while True:
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        break
    except OSError:
        time.sleep(0.05)
time.sleep(0.5)
through = [timed(f"rfc2217://127.0.0.1:{port}") for _ in range(runs)]
server.terminate()
server.wait()
stop.set()
print(f"local_s={statistics.median(local):.2f}")
print(f"ser2net_s={statistics.median(through):.2f}")
print(f"ratio={statistics.median(through) / statistics.median(local):.2f}")
