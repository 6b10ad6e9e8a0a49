#!/usr/bin/env python3
"""The desktop figures of bench/desktop_figures.py for the Windows program under Wine, beside
the bare SDL2 program built the same way (static, with the same SDL2), in one run:

    scripts/windows figures [--starts 10] [--clicks 20] [--seconds 5] [--audio dummy]

(which makes the Wine prefix and runs this with the Windows programs' wrappers). One figure is
taken differently: a Windows program's monotonic clock is Wine's, not this one's, so the start
is timed from exec to the moment the first present's line appears in the present log, on this
side's clock, looked at every millisecond. Each start is of the program alone: the wrappers'
first steps (asking for the X display's desktop, removing a kept window's place) are done
before the clock starts. The CPU figures are the program's own process:
Wine's server, which carries the window system's messages, is a process of its own.
"""

import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
import desktop_figures  # noqa: E402


def start_time_seen(command, env, log_path):
    """Seconds from exec until the first present's line is in the log."""
    if os.path.exists(log_path):
        os.remove(log_path)
    with open(command[0]) as wrapper:
        steps = wrapper.read().splitlines()
    # The wrapper's steps before its exec, then the exec alone, timed.
    subprocess.run(["sh", "-c", "\n".join(steps[1:-1])], env=env, check=True)
    command = ["sh", "-c", steps[-1], "sh", *command[1:]]
    started = time.monotonic()
    process = subprocess.Popen(command, env=dict(env, KELVORA_PRESENT_LOG=log_path),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = started + 20
        while True:
            if os.path.exists(log_path):
                with open(log_path) as file:
                    if any(line.startswith("shown ") for line in file):
                        return time.monotonic() - started
            if time.monotonic() > deadline:
                sys.exit(f"{command[0]} showed nothing within 20 s")
            time.sleep(0.001)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(10)
        # Wine takes the ended program's window away a moment later: the next search must not
        # meet it going.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^Kelvora$"], env=env,
                capture_output=True).returncode == 0:
            time.sleep(0.02)


desktop_figures.start_time = start_time_seen

if __name__ == "__main__":
    desktop_figures.main()
