#!/usr/bin/env python3
"""CPU the desktop host uses while the program waits for a click.

    bench/sdl_idle_cpu.py --probe BUILD/tests/e2e/kelvora_sdl_probe [--seconds 5]

Runs the tests' probe program in a private X server with the pointer resting over its
window (our cursor shown), lets it settle, then reads the CPU time of all the process's
threads from /proc over the measured seconds and prints it as a share of one core. The target is at
most 0.1 %.
"""

import argparse
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from x_session import Child, XServer, require  # noqa: E402


def cpu_seconds(pid):
    """Time on a CPU of all the process's threads, in nanoseconds' precision (schedstat)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as file:
            total += int(file.read().split()[0])
    return total / 1e9


def ticks_seconds(pid):
    """utime + stime from /proc/PID/stat, in clock ticks, as ps counts it."""
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    # utime and stime are the 14th and 15th fields; the split above starts at the 3rd.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class IdleCpu:
    """The CPU a process used over a number of seconds, by the scheduler and by ticks."""

    def __init__(self, pid, seconds):
        start_cpu, start_ticks, start = cpu_seconds(pid), ticks_seconds(pid), time.monotonic()
        time.sleep(seconds)
        self.used = cpu_seconds(pid) - start_cpu
        self.elapsed = time.monotonic() - start
        self.ticks = ticks_seconds(pid) - start_ticks

    def __str__(self):
        return (f"{100 * self.used / self.elapsed:.3f} % of one core ({self.used:.4f} s of CPU "
                f"in {self.elapsed:.2f} s; utime+stime {100 * self.ticks / self.elapsed:.2f} %)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    require("Xvfb", "xdotool")
    with tempfile.TemporaryDirectory() as work, XServer() as x:
        framebuffer = os.path.join(work, "framebuffer.ppm")
        with Child([args.probe, "picture", framebuffer], x.env) as probe:
            probe.expect("ready")
            window = x.find_window("Kelvora")
            x.move(window, 641, 481)
            time.sleep(1.0)
            pid = probe.process.pid
            idle = IdleCpu(pid, args.seconds)
    print(f"waiting for a click: {idle} (target at most 0.1 %)")


if __name__ == "__main__":
    main()
