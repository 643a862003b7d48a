#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What waiting for a lost port costs in a folder where other programs keep
# making files, as /tmp on a busy machine: the monitor follows a link that
# was removed, while this script makes and removes other files beside it
# RATE times a second (0 for a quiet folder).
#   python3 bench/busy_folder.py PROGRAM WAIT_S RATE
# prints wakeups_per_minute (context switches of all its threads) and
# cpu_ms_per_minute while it waits.
import glob
import os
import pty
import subprocess
import sys
import tempfile
import termios
import time

program, wait_s, rate = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])


def switches(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        with open(status) as f:
            total += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
    return total


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


folder = tempfile.mkdtemp()
link = os.path.join(folder, "ttyUSB0")
master, slave = pty.openpty()
os.symlink(os.ttyname(slave), link)
child = subprocess.Popen([program, "monitor", "--port", link, "--follow"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while termios.tcgetattr(slave)[4] != termios.B9600:
    time.sleep(0.001)
os.unlink(link)
os.close(master)
os.close(slave)
time.sleep(1)
before, before_cpu = switches(child.pid), cpu_ms(child.pid)
end = time.monotonic() + wait_s
made = 0
while time.monotonic() < end:
    if rate > 0:
        other = os.path.join(folder, f"other-{made % 16}.tmp")
        open(other, "w").close()
        os.unlink(other)
        made += 1
        time.sleep(1 / rate)
    else:
        time.sleep(0.1)
woken = (switches(child.pid) - before) * 60 / wait_s
spent = (cpu_ms(child.pid) - before_cpu) * 60 / wait_s
child.terminate()
child.wait()
print(f"wakeups_per_minute={woken:.1f}")
print(f"cpu_ms_per_minute={spent:.1f}")
