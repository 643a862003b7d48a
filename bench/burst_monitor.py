#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sends one unbroken burst of bytes that make no frame to `ledcfg-cli
monitor` on a pseudo-terminal and prints the monitor's peak resident memory
in KiB. Usage: burst_monitor.py CLI BYTES"""
import os
import pty
import resource
import signal
import subprocess
import sys
import threading
import tty

cli, size = sys.argv[1], int(sys.argv[2])
master, slave = pty.openpty()
tty.setraw(slave)
device = os.ttyname(slave)
monitor = subprocess.Popen(
    [cli, "monitor", "--port", device], stdout=subprocess.PIPE, text=True)

noise = 0
first_line = threading.Event()
all_seen = threading.Event()
summary = []


def read_lines():
    global noise
    for line in monitor.stdout:
        words = line.split()
        if len(words) > 1 and words[1] == "noise":
            noise += len(words) - 2
            first_line.set()
            if noise >= size:
                all_seen.set()
        elif not line[:1].isdigit():
            summary.append(line)


reader = threading.Thread(target=read_lines)
reader.start()
# Bytes before the monitor has the port open may be flushed: probe until it
# reports one, then send the burst itself.
while not first_line.wait(0.2):
    os.write(master, b"\x00")
size += noise
chunk = b"\x00" * 65536
left = size - noise
while left > 0:
    left -= os.write(master, chunk[:left])
if not all_seen.wait(600):
    sys.exit(f"the monitor reported {noise} of {size} bytes")
monitor.send_signal(signal.SIGINT)
reader.join()
if monitor.wait() != 0 or not summary:
    sys.exit("the monitor did not end with its summary")
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
