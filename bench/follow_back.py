#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# How soon a program follows a port back, and how often it wakes meanwhile:
# the port is a link to a pseudo-terminal, lost by removing the link and
# closing the terminal, and back when the link is made anew to a new one, as
# a USB adapter's by-id link is. The program has it again once it has set
# the new terminal to 9600 bit/s. The window's box for each loss is answered
# with xdotool, on the X server of $DISPLAY.
#   python3 bench/follow_back.py LOSSES WAIT_S monitor|window PROGRAM
# prints back_median_ms, back_worst_ms and wakeups_per_minute (while waiting,
# over the first three losses, WAIT_S seconds each), and each loss's time
# back on standard error.
import glob
import os
import pty
import statistics
import subprocess
import sys
import tempfile
import termios
import time

losses, wait_s, kind, program = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4]


def switches(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                for line in f:
                    if "ctxt_switches" in line:
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def opened_at_9600(fd):
    try:
        return termios.tcgetattr(fd)[4] == termios.B9600
    except termios.error:
        return False


def answer_box():
    # The box's OK button sits at its bottom right: clicked as an operator does.
    box = subprocess.run(["xdotool", "search", "--sync", "--name", "错误提示"], capture_output=True,
                         text=True, timeout=20).stdout.split()[0]
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", box], capture_output=True,
                           text=True).stdout
    at = dict(line.split("=") for line in shell.split())
    x = int(at["X"]) + int(at["WIDTH"]) - 50
    y = int(at["Y"]) + int(at["HEIGHT"]) - 20
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
    while box in subprocess.run(["xdotool", "search", "--name", "错误提示"], capture_output=True,
                                text=True).stdout.split():
        time.sleep(0.01)


folder = tempfile.mkdtemp()
link = os.path.join(folder, "ttyUSB0")
master, slave = pty.openpty()
os.symlink(os.ttyname(slave), link)
arguments = ([program, "monitor", "--port", link, "--follow"] if kind == "monitor"
             else [program, "--port", link])
child = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while not opened_at_9600(slave):
    time.sleep(0.001)
# The window is drawn and its event loop runs by now.
time.sleep(1)
backs = []
woken = []
for loss in range(losses):
    os.unlink(link)
    os.close(master)
    os.close(slave)
    if kind == "window":
        answer_box()
    time.sleep(0.2)
    if loss < 3:
        before = switches(child.pid)
        time.sleep(wait_s)
        woken.append((switches(child.pid) - before) * 60 / wait_s)
    master, slave = pty.openpty()
    made = time.monotonic()
    os.symlink(os.ttyname(slave), link)
    while not opened_at_9600(slave):
        time.sleep(0.0002)
        if time.monotonic() - made > 30:
            sys.exit("the program did not come back within 30 s")
    backs.append((time.monotonic() - made) * 1000)
    time.sleep(0.2)
child.terminate()
child.wait()
print("backs=" + " ".join(f"{b:.1f}" for b in backs), file=sys.stderr)
print(f"back_median_ms={statistics.median(backs):.1f}")
print(f"back_worst_ms={max(backs):.1f}")
print(f"wakeups_per_minute={statistics.median(woken):.1f}")
