#!/usr/bin/env python3
"""Figures of the real kelvora program on the desktop host beside a bare SDL2 program, in one
run, in a private X server.

    bench/desktop_figures.py --kelvora BUILD/kelvora --rig BUILD/kelvora-rig
        --bare BUILD/bench/bare_sdl2 --close-request BUILD/tests/e2e/kelvora_close_request
        [--starts 10] [--clicks 20] [--keys 20] [--seconds 5] [--audio dummy]

Prints, each for kelvora and for the bare program (bench/bare_sdl2.cpp):
  - the time from exec to the return of the window's first present: the introduction on the
    text screen, against a bare window with a renderer; median and best of --starts runs,
    taken in turns;
  - the CPU used while waiting, as a share of one core over --seconds: the game waiting for
    a click with the pointer resting over the board, the introduction waiting for Return with
    its cursor blinking, and the bare window blocked on its events;
  - the time from each click (the toolkit's time stamp of the press, whole milliseconds) to
    the return of the present that shows it: a new peg in a hole at 2x, against a
    full-window texture of a new colour; median and worst over --clicks clicks;
  - the same from each Space of the keyboard play (the key's time stamp) that puts a peg of
    the colour its digit picked into the focused hole, beside the click's figure; median and
    worst over --keys keys;
  - the game's CPU while waiting and its click figure again with the pegs' marks drawn over
    the picture (--symbols), beside the figure without them.
Both programs write those times to the file KELVORA_PRESENT_LOG names. The sound device is
the toolkit's --audio driver (default dummy, which takes samples at the real pace as a sound
card does); "none" leaves the program silent. The places clicked come from the rig's dump.
"""

import argparse
import os
import signal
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
    """(kind, first value, last value) a line: a press has its stamp and when it was handled."""
    with open(path) as file:
        return [(kind, float(values[0]), float(values[-1]))
                for kind, *values in (line.split() for line in file)]


def latencies(log, presses, from_handled=False):
    """For the given press numbers: from each press's stamp (or, with `from_handled`, from when
    it was handled, on the present clock) to the first present after it was handled. The stamp
    is in whole milliseconds and may read up to one later than the present clock, so a quick
    present can come before it: it counts from when the press was handled."""
    found = []
    press_times = [(ms, handled) for kind, ms, handled in log if kind == "press"]
    if len(press_times) <= max(presses):
        sys.exit(f"{len(press_times)} presses logged, not {max(presses) + 1}")
    for number in presses:
        pressed, handled = press_times[number]
        shown = next((ms for kind, ms, _ in log if kind == "present" and ms >= handled), None)
        if shown is None:
            sys.exit(f"no present after press {number}")
        found.append(shown - (handled if from_handled else pressed))
    return found


def start_time(command, env, log_path):
    """Seconds from exec to the first present's return, as the program logs it."""
    if os.path.exists(log_path):
        os.remove(log_path)
    started = time.monotonic()
    process = subprocess.Popen(command, env=dict(env, KELVORA_PRESENT_LOG=log_path),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = started + 10
        while True:
            if os.path.exists(log_path):
                shown = [value for kind, value, _ in read_log(log_path) if kind == "shown"]
                if shown:
                    return shown[0] - started
            if time.monotonic() > deadline:
                sys.exit(f"{command[0]} showed nothing within 10 s")
            time.sleep(0.001)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(10)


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


def key_pegs(x, window, dump, keys, first_press):
    """After the clicks, the keys: a digit picks a colour and Space puts it into the focused
    hole (the line's first), a new colour each time; returns the numbers of the Space presses
    in the log, whose presses from `first_press` on are the keys'."""
    colours = len(dump["palette_discs"])
    spaces = []
    for i in range(keys):
        x.tool("xdotool", "key", "--window", window, str(1 + i % colours))
        time.sleep(SETTLE)
        x.tool("xdotool", "key", "--window", window, "space")
        spaces.append(first_press + 2 * i + 1)
        time.sleep(SETTLE)
    return spaces


def close(args, x, window, program, expected=0):
    subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
    status, errors = program.finish()
    if status != expected:
        sys.exit(f"{program.process.args[0]} ended with status {status}: {errors}")


def kelvora_figures(args, x, env, dump, log_path, flags=()):
    """The introduction's and the game's idle CPU, and the click and key latencies."""
    with Child([args.kelvora, *flags], dict(env, KELVORA_PRESENT_LOG=log_path)) as program:
        window = x.find_window("Kelvora")
        x.park_pointer()
        time.sleep(2.0)  # past the sound device's rest after the introduction's beep
        blinking = IdleCpu(program.process.pid, args.seconds)
        x.tool("xdotool", "key", "--window", window, "Return")
        time.sleep(1.0)
        holes = place_pegs(x, window, dump, args.clicks)
        x.move(window, *window_point(BOARD_REST))
        time.sleep(2.0)  # past the sound device's rest after the last beep
        waiting = IdleCpu(program.process.pid, args.seconds)
        spaces = key_pegs(x, window, dump, args.keys, 1 + 2 * args.clicks)
        close(args, x, window, program)
    log = read_log(log_path)
    return blinking, waiting, latencies(log, holes), latencies(log, spaces)


def bare_figures(args, x, env, log_path):
    with Child([args.bare, "click"], dict(env, KELVORA_PRESENT_LOG=log_path)) as program:
        window = x.find_window("Kelvora")
        x.move(window, 640, 480)
        time.sleep(1.0)
        waiting = IdleCpu(program.process.pid, args.seconds)
        presses = []
        for i in range(args.clicks):
            x.move(window, 100 + 40 * (i % 20), 100 + 30 * (i % 20))
            time.sleep(SETTLE)
            x.tool("xdotool", "click", "1")
            presses.append(i)
            time.sleep(SETTLE)
        close(args, x, window, program)
    return waiting, latencies(read_log(log_path), presses)


def ms(seconds):
    return f"{1000 * seconds:6.1f} ms"


def main():
    parser = argparse.ArgumentParser()
    for option in ("--kelvora", "--rig", "--bare", "--close-request"):
        parser.add_argument(option, required=True)
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--clicks", type=int, default=20)
    parser.add_argument("--keys", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--audio", default="dummy")
    args = parser.parse_args()
    require("Xvfb", "xdotool")
    with tempfile.TemporaryDirectory() as work, XServer() as x:
        _, dump = rig_start(args.rig, work, [], "start")
        env = dict(x.env)
        if args.audio != "none":
            env["SDL_AUDIODRIVER"] = args.audio
        log_path = os.path.join(work, "presents.log")

        starts = {"kelvora": [], "bare": []}
        for _ in range(args.starts):
            starts["kelvora"].append(start_time([args.kelvora], env, log_path))
            starts["bare"].append(start_time([args.bare, "window"], env, log_path))
        blinking, waiting, clicks, keys = kelvora_figures(args, x, env, dump, log_path)
        # The presses of the holes (place_pegs), handled to presented, with the marks off and on.
        holes = [2 + 2 * i for i in range(args.clicks)]
        handled = latencies(read_log(log_path), holes, from_handled=True)
        _, marked_waiting, marked_clicks, _ = kelvora_figures(args, x, env, dump, log_path,
                                                              ["--symbols"])
        marked_handled = latencies(read_log(log_path), holes, from_handled=True)
        bare_waiting, bare_clicks = bare_figures(args, x, env, log_path)

    kelvora_start, bare_start = (statistics.median(starts[k]) for k in ("kelvora", "bare"))
    print(f"exec to the window's first present, median (best) of {args.starts} starts each:")
    print(f"  kelvora, the introduction      {ms(kelvora_start)} ({ms(min(starts['kelvora']))})")
    print(f"  bare SDL2 window and renderer  {ms(bare_start)} ({ms(min(starts['bare']))})")
    print(f"  ratio {kelvora_start / bare_start:.2f} (target at most 1.1)")
    print(f"CPU while waiting, over {args.seconds:g} s (sound device: {args.audio}):")
    print(f"  kelvora, the game waits for a click    {waiting}; target at most 0.1 %")
    print(f"  kelvora, the introduction blinks       {blinking}; target at most 0.2 %")
    print(f"  bare SDL2 window blocked on its events {bare_waiting}")
    kelvora_click, bare_click = statistics.median(clicks), statistics.median(bare_clicks)
    print(f"click to the present that shows it, median (worst) of {args.clicks} clicks each:")
    print(f"  kelvora, a new peg in a hole at 2x        {kelvora_click:6.2f} ms "
          f"({max(clicks):.2f})")
    print(f"  bare SDL2, a full-window texture redrawn  {bare_click:6.2f} ms "
          f"({max(bare_clicks):.2f})")
    print(f"  ratio {kelvora_click / bare_click:.2f} (target at most 1.2; press stamps in whole "
          "ms, a refresh is 16.7 ms)")
    print(f"key to the present that shows it, median (worst) of {args.keys} keys:")
    print(f"  kelvora, Space puts a new peg in the focused hole  {statistics.median(keys):6.2f} ms "
          f"({max(keys):.2f}); the click's {kelvora_click:.2f} ms")
    marked_click = statistics.median(marked_clicks)
    print("with the pegs' marks drawn over the picture (--symbols):")
    print(f"  kelvora, the game waits for a click    {marked_waiting}; target at most 0.1 %")
    print(f"  kelvora, a new peg and its mark at 2x  {marked_click:6.2f} ms "
          f"({max(marked_clicks):.2f})")
    print(f"  ratio to the marks off {marked_click / kelvora_click:.2f} (target at most 1.2; "
          "press stamps in whole ms)")
    off, on = statistics.median(handled), statistics.median(marked_handled)
    print(f"  the press handled to its present, off {off:.3f} ms, on {on:.3f} ms: "
          f"ratio {on / off:.2f}")


if __name__ == "__main__":
    main()
