#!/usr/bin/env python3
"""The time from a key press in the window to the speech server's SPEAK of the sentence it
makes, for the real kelvora program with --speech in a private X server, the speech server the
tests' own (tests/e2e/ssip_server.py) on a Unix socket named by SPEECHD_ADDRESS.

    bench/speech_latency.py --kelvora BUILD/kelvora [--presses 40]

In the options phase Tab moves the focus to the next target, and each move is one sentence
("choice: ...", "button: start game"). A press is sent by xdotool after its command has started
(it returns only after the key's release, 12 ms later), so the figure counts from the
command's start: at most the real latency. The SPEAK is counted when its whole text has
arrived. Prints the median and the worst of --presses presses.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ssip_server import SsipServer  # noqa: E402
from x_session import Child, XServer, require  # noqa: E402

SETTLE = 0.15  # seconds between presses


def settled(server, quiet=0.5, seconds=10):
    """Waits until no sentence has come for `quiet` seconds; the count of sentences then."""
    deadline = time.monotonic() + seconds
    count, since = len(server.sentences), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        if len(server.sentences) != count:
            count, since = len(server.sentences), time.monotonic()
        elif time.monotonic() - since >= quiet:
            return count
    raise RuntimeError("the sentences did not stop coming")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvora", required=True)
    parser.add_argument("--presses", type=int, default=40)
    args = parser.parse_args()
    require("Xvfb", "xdotool")

    with tempfile.TemporaryDirectory() as work, XServer() as x, SsipServer(work) as server:
        x.env["SPEECHD_ADDRESS"] = server.address
        x.env["SDL_AUDIODRIVER"] = "dummy"
        program = Child([args.kelvora, "--speech"], x.env, stdin=subprocess.PIPE)
        with program:
            program.process.stdin.write("\n")
            program.process.stdin.flush()
            window = x.find_window("Kelvora")
            x.park_pointer()
            before = settled(server)
            presses = []
            for _ in range(args.presses):
                presses.append(time.monotonic())
                x.tool("xdotool", "key", "--window", window, "Tab")
                time.sleep(SETTLE)
            if not server.wait_for(before + args.presses):
                raise RuntimeError(f"{len(server.sentences) - before} of {args.presses} "
                                   "presses were said")
            arrivals = [at for at, _ in server.arrivals[before:before + args.presses]]
            program.process.kill()

    said = server.sentences[before:before + 5]
    times = [1000 * (at - pressed) for pressed, at in zip(presses, arrivals)]
    print(f"key press (Tab in the options phase) to the SSIP SPEAK of its sentence, "
          f"{args.presses} presses (first sentences: {said}): median "
          f"{statistics.median(times):.1f} ms, worst {max(times):.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
