#!/usr/bin/env python3
"""CPU the desktop program spends on a very long line of standard input.

    bench/long_input_line.py --kelvora build/release/kelvora [--megabytes 20]

A line of MEGABYTES megabytes without a line end is piped into the program with no display:
it reads the introduction's line to the input's end and then ends with status 3 (no graphics
screen). Prints the program's CPU time (user and system) and its wall time.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvora", required=True)
    parser.add_argument("--megabytes", type=int, default=20)
    args = parser.parse_args()
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "KELVORA_RECORD")}
    with tempfile.TemporaryDirectory() as home:
        env.update(XDG_CONFIG_HOME=home, XDG_STATE_HOME=home)
        started = time.monotonic()
        program = subprocess.Popen([args.kelvora], env=env, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        line = b"a" * (1 << 20)

        def feed():
            try:
                for _ in range(args.megabytes):
                    program.stdin.write(line)
                program.stdin.close()
            except BrokenPipeError:
                pass

        feeding = threading.Thread(target=feed)
        feeding.start()
        _, status, usage = os.wait4(program.pid, 0)
        wall = time.monotonic() - started
        feeding.join()
        program.returncode = os.waitstatus_to_exitcode(status)
    print(f"{args.megabytes} MB line on standard input: {usage.ru_utime:.3f} s user, "
          f"{usage.ru_stime:.3f} s system, {wall:.3f} s wall, status {program.returncode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
