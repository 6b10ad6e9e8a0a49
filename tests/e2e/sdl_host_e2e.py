#!/usr/bin/env python3
"""The desktop host in a real X server, through the tests' own probe program.

    sdl_host_e2e.py CASE --probe PATH --close-request PATH --work DIR

Cases:
  window            clicks land on the right screen pixel at 2x and at a letterboxed 1.5x,
                    captures at 2x and 1x equal the framebuffer, the cursor is drawn over the
                    picture only, a press after the program moved the pointer lands there,
                    and a close request ends the run with status 0
  ega               the same mapping for the 640 x 350 screen stretched to 4:3
  no-display        without a display graphresult is negative; the dummy driver on request
  console           standard input read to its end; an interrupt ends a read and a wait for
                    a click with status 130
  sound             seven 5 ms bursts, 6 ms apart, to the quarter millisecond in the output
  sound-under-load  the same while every core is busy four times over
"""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import (  # noqa: E402
    Child, Image, XServer, environment_without_display, require, run_case)

SAMPLE_RATE = 48_000


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def start_picture(args, env, *flags):
    framebuffer = os.path.join(args.work, "framebuffer.ppm")
    probe = Child([args.probe, "picture", framebuffer, *flags], env)
    probe.expect("graphresult 0")
    probe.expect("ready")
    return probe, Image.read_ppm(framebuffer)


def expect_click(x, window, at, pixel, probe):
    x.click(window, *at)
    line = probe.expect("click ")
    check(line == "click %d %d" % pixel,
          f"a click at window point {at} gave {line!r}, expected screen pixel {pixel}")


def capture_equals(x, window, framebuffer, step, name, work):
    """Waits (up to 3 s) for the window, reduced by `step`, to equal the framebuffer."""
    deadline = time.monotonic() + 3
    while True:
        shot = x.capture(window)
        differences = shot.every(step).differences(framebuffer)
        if not differences:
            return
        if time.monotonic() > deadline:
            shot.write_ppm(os.path.join(work, name))
            raise AssertionError(f"{len(differences)} pixels differ from the framebuffer "
                                 f"(first {differences[:5]}); capture kept as {name}")
        time.sleep(0.1)


def close_ends_with_zero(args, x, window, probe):
    subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
    status, errors = probe.finish()
    check(status == 0, f"a close request ended the run with status {status}: {errors}")


def case_window(args):
    require("Xvfb", "xdotool", "import")
    with XServer() as x:
        probe, framebuffer = start_picture(args, x.env)
        with probe:
            window = x.find_window("Kelvora")
            check(x.window_size(window) == (1280, 960),
                  f"first size {x.window_size(window)}, not 2 x 640 x 480 on 1280 x 1024")

            x.park_pointer()
            capture_equals(x, window, framebuffer, 2, "capture-2x.ppm", args.work)

            # Over the picture our cursor is drawn at the pointer, over the picture only.
            x.move(window, 2 * 300 + 1, 2 * 200 + 1)
            deadline = time.monotonic() + 3
            while not (changed := x.capture(window).every(2).differences(framebuffer)):
                check(time.monotonic() < deadline, "no cursor drawn over the picture")
                time.sleep(0.1)
            check(all(300 <= cx < 320 and 200 <= cy < 230 for cx, cy in changed),
                  f"pixels changed away from the cursor: {changed[:5]}")
            check((300, 200) in changed, "the cursor's tip is not at the pointer")

            for pixel in [(0, 0), (639, 479), (123, 45), (320, 240), (7, 470)]:
                expect_click(x, window, (2 * pixel[0] + 1, 2 * pixel[1] + 1), pixel, probe)

            # 1120 x 720 shows the picture 1.5 times enlarged, 80 points in from the left.
            x.resize(window, 1120, 720)
            for pixel in [(0, 0), (100, 200), (638, 478), (400, 30)]:
                at = (80 + pixel[0] * 3 // 2, pixel[1] * 3 // 2)
                expect_click(x, window, at, pixel, probe)
            # The black bars clamp to the picture's edge.
            expect_click(x, window, (10, 300), (0, 200), probe)
            expect_click(x, window, (1115, 30), (639, 20), probe)

            # Moved by the program, a press without motion lands where the program put it,
            # also at a size where the pointer cannot be placed on exactly that pixel.
            x.resize(window, 480, 360)
            x.tool("xdotool", "mousemove", "--window", window, "200", "100", "click", "3")
            probe.expect("moved")
            x.tool("xdotool", "click", "1")
            line = probe.expect("click ")
            check(line == "click 101 101", f"after the program moved the pointer: {line!r}")

            x.resize(window, 640, 480)
            x.park_pointer()
            capture_equals(x, window, framebuffer, 1, "capture-1x.ppm", args.work)

            close_ends_with_zero(args, x, window, probe)


def case_ega(args):
    require("Xvfb", "xdotool", "import")
    with XServer() as x:
        probe, framebuffer = start_picture(args, x.env, "--ega")
        with probe:
            check((framebuffer.width, framebuffer.height) == (640, 350), "not a 640 x 350 screen")
            window = x.find_window("Kelvora")
            check(x.window_size(window) == (1280, 960), "the 640 x 350 screen is not at 4:3")
            # 350 rows over 960 points: about 2.74 points a row; click each row's middle.
            for pixel in [(0, 0), (639, 349), (200, 101), (321, 175), (5, 348)]:
                at = (2 * pixel[0] + 1, int((pixel[1] + 0.5) * 960 / 350))
                expect_click(x, window, at, pixel, probe)
            close_ends_with_zero(args, x, window, probe)


def case_no_display(args):
    framebuffer = os.path.join(args.work, "framebuffer.ppm")
    plain = environment_without_display()
    named = dict(plain, SDL_VIDEODRIVER="x11")
    for env, how in [(plain, "no display and no driver named"), (named, "x11 named, no display")]:
        with Child([args.probe, "picture", framebuffer, "--once"], env) as probe:
            line = probe.expect("graphresult ")
            check(int(line.split()[1]) < 0, f"with {how}: {line!r}")
            status, _ = probe.finish()
            check(status == 3, f"with {how}: status {status}")
    dummy = dict(plain, SDL_VIDEODRIVER="dummy")
    with Child([args.probe, "picture", framebuffer, "--once"], dummy) as probe:
        probe.expect("graphresult 0")
        probe.expect("ready")
        status, errors = probe.finish()
        check(status == 0, f"on the dummy driver named: status {status}: {errors}")


def interrupt_ends_with_130(probe, how):
    probe.process.send_signal(signal.SIGINT)
    status, errors = probe.finish(5)
    check(status == 130, f"an interrupt {how} ended the run with status {status}: {errors}")


def case_console(args):
    env = environment_without_display()
    with Child([args.probe, "echo"], env, stdin=subprocess.PIPE) as probe:
        probe.expect("reading")
        probe.process.stdin.write("two\nlines\n")
        probe.process.stdin.close()
        check(probe.expect("two") == "two" and probe.expect("lines") == "lines",
              f"standard input not copied: {probe.seen}")
        probe.expect("end")
        status, errors = probe.finish()
        check(status == 0, f"status {status} after the end of input: {errors}")
    with Child([args.probe, "echo"], env, stdin=subprocess.PIPE) as probe:
        probe.expect("reading")
        interrupt_ends_with_130(probe, "while reading")
    require("Xvfb", "xdotool")
    with XServer() as x:
        probe, _ = start_picture(args, x.env)
        with probe:
            x.find_window("Kelvora")
            interrupt_ends_with_130(probe, "while waiting for a click")


def burst_runs(path):
    """(start, length, peak) of every run of non-zero 16-bit samples in the file."""
    with open(path, "rb") as file:
        raw = file.read()
    samples = memoryview(raw[: len(raw) // 2 * 2]).cast("h")
    runs, start = [], None
    for i, value in enumerate(samples):
        if value != 0 and start is None:
            start = i
        elif value == 0 and start is not None:
            runs.append((start, i - start, max(abs(v) for v in samples[start:i])))
            start = None
    if start is not None:
        runs.append((start, len(samples) - start, max(abs(v) for v in samples[start:])))
    return runs


def play_bursts(args, name):
    output = os.path.join(args.work, name)
    env = dict(environment_without_display(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=output)
    with Child([args.probe, "bursts"], env) as probe:
        status, errors = probe.finish(20)
    check(status == 0, f"the bursts ended with status {status}: {errors}")
    runs = burst_runs(output)
    check(len(runs) == 7, f"{len(runs)} bursts in {output}: {runs[:10]}")
    quarter_ms = SAMPLE_RATE // 4000
    for (start, length, peak), (next_start, _, _) in zip(runs, runs[1:] + [(None, 0, 0)]):
        check(abs(length - SAMPLE_RATE * 5 // 1000) <= quarter_ms,
              f"a burst lasts {length} samples, not 5 ms: {runs}")
        if next_start is not None:
            check(abs(next_start - start - SAMPLE_RATE * 6 // 1000) <= quarter_ms,
                  f"bursts start {next_start - start} samples apart, not 6 ms: {runs}")
        check(abs(peak - 32767 * 10 ** (-12 / 20)) < 33, f"a peak of {peak}, not -12 dBFS")


def case_sound(args):
    play_bursts(args, "bursts.raw")


def case_sound_under_load(args):
    require("yes")
    # Four busy processes a core: enough that calls made "now" instead of at their stamps
    # come out uneven, which a few busy processes on a many-core machine do not show.
    load = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL)
            for _ in range(4 * (os.cpu_count() or 1))]
    try:
        for run in range(3):
            play_bursts(args, f"bursts-loaded-{run}.raw")
    finally:
        for process in load:
            process.kill()
            process.wait()


def main():
    cases = {"window": case_window, "ega": case_ega, "no-display": case_no_display,
             "console": case_console,
             "sound": case_sound, "sound-under-load": case_sound_under_load}
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=cases)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--close-request", required=True)
    parser.add_argument("--work", required=True)
    return run_case(cases, parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
