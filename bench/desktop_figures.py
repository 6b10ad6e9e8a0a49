#!/usr/bin/env python3
"""Figures of the real kelvora program on the desktop host, in a private X server.

    bench/desktop_figures.py --kelvora BUILD/kelvora --rig BUILD/kelvora-rig
        --close-request BUILD/tests/e2e/kelvora_close_request [--clicks 20] [--seconds 5]

Starts a game and places pegs with the mouse, then prints:
  - the time from each click on a hole (the toolkit's time stamp of the press) to the return
    of the present that shows the new peg, median and worst over the clicks, read from the
    host's measurement log (KELVORA_PRESENT_LOG); a refresh at 60 Hz is 16.7 ms;
  - the CPU the program uses while the game waits for a click, with the pointer resting over
    the board, as a share of one core; the target is at most 1 %.
Each peg differs in colour from the one it replaces, so every click changes the picture. The
press stamps count whole milliseconds, so the times are good to about 1 ms. The places clicked
come from the rig's dump of the same start.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
from sdl_idle_cpu import IdleCpu  # noqa: E402  (puts tests/e2e on the path)
from rig_places import button, hole, rig_start  # noqa: E402
from x_session import Child, XServer, require  # noqa: E402

BOARD_REST = (100, 300)  # on the board, away from the current line
SETTLE = 0.15  # seconds between one step and the next: the picture is still again by then


def window_point(at):
    """Screen pixel (x, y) at the 2x window on the 1280 x 1024 X screen."""
    return 2 * at[0] + 1, 2 * at[1] + 1


def read_log(path):
    with open(path) as file:
        return [(kind, float(ms)) for kind, ms in (line.split() for line in file)]


def latencies(log, presses):
    """For the given press numbers: from each press to the first present after it."""
    found = []
    press_times = [ms for kind, ms in log if kind == "press"]
    if len(press_times) <= max(presses):
        sys.exit(f"{len(press_times)} presses logged, not {max(presses) + 1}")
    for number in presses:
        pressed = press_times[number]
        shown = next((ms for kind, ms in log if kind == "present" and ms >= pressed), None)
        if shown is None:
            sys.exit(f"no present after press {number}")
        found.append(shown - pressed)
    return found


def place_pegs(x, window, dump, clicks):
    """Presses 0 (start game), then a palette pick and a hole click per peg; returns the
    numbers of the hole presses."""
    x.click(window, *window_point(button(dump, "start_game_button")))
    time.sleep(0.5)
    holes = []
    discs, columns = dump["palette_discs"], len(dump["guess_x"])
    for i in range(clicks):
        disc = discs[i % len(discs)]
        x.click(window, *window_point((disc["x"], disc["y"])))
        time.sleep(SETTLE)
        # Moved first and let rest, so the press alone changes the picture.
        x.move(window, *window_point(hole(dump, 1, i % columns)))
        time.sleep(SETTLE)
        x.tool("xdotool", "click", "1")
        holes.append(2 + 2 * i)
        time.sleep(SETTLE)
    return holes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvora", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--close-request", required=True)
    parser.add_argument("--clicks", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    require("Xvfb", "xdotool")
    with tempfile.TemporaryDirectory() as work, XServer() as x:
        _, dump = rig_start(args.rig, work, [], "start")
        log_path = os.path.join(work, "presents.log")
        env = dict(x.env, KELVORA_PRESENT_LOG=log_path)
        with Child([args.kelvora], env, stdin=subprocess.PIPE) as program:
            program.process.stdin.write("\n")
            program.process.stdin.flush()
            window = x.find_window("Kelvora")
            time.sleep(1.0)
            holes = place_pegs(x, window, dump, args.clicks)

            x.move(window, *window_point(BOARD_REST))
            time.sleep(1.0)
            pid = program.process.pid
            idle = IdleCpu(pid, args.seconds)

            subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
            status, errors = program.finish()
            if status != 0:
                sys.exit(f"the program ended with status {status}: {errors}")
        found = latencies(read_log(log_path), holes)
    print(f"click on a hole to the present of the new peg, {len(found)} clicks: "
          f"median {statistics.median(found):.2f} ms, worst {max(found):.2f} ms "
          "(press stamps in whole ms; a refresh is 16.7 ms)")
    print(idle)


if __name__ == "__main__":
    main()
