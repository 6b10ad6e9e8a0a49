#!/usr/bin/env python3
"""Closing the window while a dialog is open, on a loaded machine, over many runs.

    bench/close_in_dialog.py --kelvora BUILD/kelvora --rig BUILD/kelvora-rig
        --close-request BUILD/tests/e2e/kelvora_close_request [--runs 50] [--cores 0,1]
        [--busy 4] [--manager]

Each run starts the real program in a private X server (under openbox with --manager), both
pinned with `--busy` busy loops to the same cores, starts a game, clicks "end game" and asks
the window to close at a moment spread over the dialog's opening: the button's press, the box drawn, the
pointer put on it, the wait for a click. Sound goes to the toolkit's disk driver, paced as a
sound card. Every run must end with status 0 and nothing on standard error but the lines about
sound and the game kept to be continued; prints how many did, and the status and standard
error of each that did not.
"""

import argparse
import collections
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from kelvora_e2e import click  # noqa: E402
from kelvora_exits_e2e import own_lines, wait_for_the_game  # noqa: E402
from rig_places import button, rig_start  # noqa: E402
from x_session import WindowManager, XServer, require  # noqa: E402


def one_run(args, x, places, delay):
    env = dict(x.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null",
               SDL_DISKAUDIODELAY="11")
    program = subprocess.Popen(["taskset", "-c", args.cores, args.kelvora], env=env,
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    try:
        program.stdin.write("\n")
        program.stdin.flush()
        window = x.find_window("Kelvora")
        wait_for_the_game(x, window)
        x.park_pointer()
        click(x, window, button(places, "start_game_button"))
        time.sleep(0.3)
        x.tool("xdotool", "mousemove", "--window", window,
               *(str(2 * v + 1) for v in button(places, "end_game_button")), "click", "1")
        time.sleep(delay)
        subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
        status = program.wait(20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return status, own_lines(program.stderr.read())


def main():
    parser = argparse.ArgumentParser()
    for option in ("--kelvora", "--rig", "--close-request"):
        parser.add_argument(option, required=True)
    parser.add_argument("--runs", type=int, default=50)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--busy", type=int, default=4)
    parser.add_argument("--manager", action="store_true")
    args = parser.parse_args()
    require("Xvfb", "xdotool", "taskset", *(["openbox", "xprop"] if args.manager else []))

    with tempfile.TemporaryDirectory() as work:
        _, places = rig_start(args.rig, work, [], "start")
    busy = [subprocess.Popen(["taskset", "-c", args.cores, sys.executable, "-c",
                              "while True: pass"]) for _ in range(args.busy)]
    outcomes = collections.Counter()
    odd = []
    try:
        for run in range(args.runs):
            delay = 0.4 * run / max(1, args.runs - 1)
            with XServer() as x:
                # The X server on the loaded cores too: it takes the requests of the program's
                # connections late, and in its own order.
                subprocess.run(["taskset", "-pc", args.cores, str(x.process.pid)], check=True,
                               stdout=subprocess.DEVNULL)
                if args.manager:
                    with WindowManager(x):
                        status, errors = one_run(args, x, places, delay)
                else:
                    status, errors = one_run(args, x, places, delay)
            outcomes[status] += 1
            if status != 0 or errors:
                odd.append((run, delay, status, errors))
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()
    print(f"{outcomes[0]} of {args.runs} runs ended with status 0 "
          f"(statuses: {dict(sorted(outcomes.items()))})")
    for run, delay, status, errors in odd:
        print(f"run {run}, closed {delay * 1000:.0f} ms after the click: status {status}, "
              f"standard error {errors}")
    return 0 if not odd else 1


if __name__ == "__main__":
    sys.exit(main())
