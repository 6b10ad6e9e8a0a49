#!/usr/bin/env python3
"""The desktop host in a real X server, through the tests' own probe program.

    sdl_host_e2e.py CASE --probe PATH --close-request PATH --work DIR

Cases:
  window            clicks land on the right screen pixel at 2x and at a letterboxed 1.5x,
                    captures at 2x and 1x equal the framebuffer, the cursor is drawn over the
                    picture only, a press after the program moved the pointer lands there,
                    and a close request ends the run with status 0
  resting-pointer   the picture moved under a pointer that rests (the window moved, no pointer
                    motion): our cursor goes when the pointer is left on a black bar, and comes
                    back when the picture is under it again
  ega               the same mapping for the 640 x 350 screen stretched to 4:3
  no-display        without a display graphresult is negative; the dummy driver on request
  console           standard input read to its end; an interrupt ends a read and a wait for
                    a click with status 130; SIGTERM during a tone ends it at once, with 143
  sound             the error beep, the win tune and the loss tune in the output: the beep's
                    seven 5 ms bursts 6 ms apart, also after the device has rested in a long
                    silence; the tunes' every zero crossing where a
                    phase-continuous square wave of their tones puts it, the loss tune
                    audible to its end; no half-cycle cut short; no gap inside a sound at the
                    disk driver's own pace
  sound-under-load  the beep's bursts keep their 5 ms while every core is busy four times over
"""

import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import speaker_wave  # noqa: E402
from x_session import (  # noqa: E402
    Child, Image, XServer, environment_without_display, require, run_command_line)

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
    """Closes the window; the program's standard error, once it has ended with status 0."""
    subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
    status, errors = probe.finish()
    check(status == 0, f"a close request ended the run with status {status}: {errors}")
    return errors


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


def case_resting_pointer(args):
    require("Xvfb", "xdotool", "import")
    with XServer() as x:
        probe, _ = start_picture(args, x.env)
        with probe:
            window = x.find_window("Kelvora")
            # 1120 x 720 shows the picture 1.5 times enlarged between bars of 80 columns; the
            # window has room to move on the screen.
            x.resize(window, 1120, 720)
            left, top = 100, 100
            x.tool("xdotool", "windowmove", window, str(left), str(top))
            x.park_pointer()
            time.sleep(0.3)
            bare = x.capture(window)

            def shows(what, expected_bare):
                deadline = time.monotonic() + 3
                while (x.capture(window).data == bare.data) != expected_bare:
                    check(time.monotonic() < deadline, what)
                    time.sleep(0.1)

            x.move(window, 90, 360)  # over the picture, by its left edge
            shows("no cursor drawn with the pointer over the picture", False)
            # The window moves right under the pointer, which is then on the left bar.
            x.tool("xdotool", "windowmove", window, str(left + 20), str(top))
            shows("our cursor stays drawn with the pointer on a bar", True)
            x.tool("xdotool", "windowmove", window, str(left), str(top))
            shows("no cursor drawn with the picture back under the pointer", False)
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
    output = os.path.join(args.work, "tone.raw")
    sound = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=output)
    with Child([args.probe, "tone"], sound) as probe:
        probe.expect("sounding")
        time.sleep(0.2)
        probe.process.send_signal(signal.SIGTERM)
        status, errors = probe.finish(1)
        check(status == 143, f"SIGTERM during a tone ended the run with status {status}: {errors}")
    heard = [(s["start"], s["end"]) for s in speaker_wave.sounds(speaker_wave.read_samples(output))]
    # Sounded for the 0.2 s before the signal, and at most a few buffers more.
    check(len(heard) == 1 and heard[0][1] - heard[0][0] < SAMPLE_RATE * 0.4,
          f"the tone did not stop with the run: {heard}")
    require("Xvfb", "xdotool")
    with XServer() as x:
        probe, _ = start_picture(args, x.env)
        with probe:
            x.find_window("Kelvora")
            interrupt_ends_with_130(probe, "while waiting for a click")


def record(args, which, name, paced=False, words=()):
    """The sounds in the disk driver's output of the probe playing `which`. The driver takes
    a 512-frame buffer every 10 ms by default, 6.7 % more samples a second than real time;
    `paced` gives it 11 ms a buffer, 3 % fewer, as close to real time as whole milliseconds
    come."""
    output = os.path.join(args.work, name)
    env = dict(environment_without_display(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=output)
    if paced:
        env["SDL_DISKAUDIODELAY"] = "11"
    with Child([args.probe, "sound", which, *words], env) as probe:
        status, errors = probe.finish(20)
    check(status == 0, f"the {which} ended with status {status}: {errors}")
    samples = speaker_wave.read_samples(output)
    return samples, speaker_wave.sounds(samples)


def tune_of(which):
    """The sound's changes in milliseconds from its first audible one."""
    tune = speaker_wave.SOUNDS[which]()
    return [(at - tune[0][0], hz) for at, hz in tune]


def check_bursts(samples, bursts, what):
    quarter_ms = SAMPLE_RATE // 4000
    summary = [(round(b["start"]), round(b["end"] - b["start"], 2)) for b in bursts]
    check(len(bursts) == 7, f"{what}: {len(bursts)} bursts, not 7: {summary[:10]}")
    for burst in bursts:
        length = burst["end"] - burst["start"]
        check(abs(length - SAMPLE_RATE * 5 // 1000) <= quarter_ms,
              f"{what}: a burst lasts {length:.2f} samples, not 5 ms: {summary}")
        middle = samples[round((burst["start"] + burst["end"]) / 2)]
        check(middle == speaker_wave.PEAK, f"{what}: a burst at {middle}, not -12 dBFS")
    return summary


def check_half_cycles(sound, which, what, slack_ms=0):
    short = speaker_wave.short_half_cycles(sound, tune_of(which), SAMPLE_RATE, slack_ms)
    check(not short, f"{what}: half-cycles cut short (start, length, shortest tone's): {short[:5]}")


def case_sound(args):
    # At the driver's own pace: every sound in one piece, the beep's bursts on time.
    for which in ["beep", "win", "loss"]:
        samples, found = record(args, which, f"{which}.raw")
        if which == "beep":
            summary = check_bursts(samples, found, "the beep")
            for (start, _), (next_start, _) in zip(summary, summary[1:]):
                check(abs(next_start - start - SAMPLE_RATE * 6 // 1000) <= SAMPLE_RATE // 4000,
                      f"bursts start {next_start - start} samples apart, not 6 ms: {summary}")
        else:
            check(len(found) == 1, f"the {which} tune has a gap: {len(found)} pieces")
            # Changes that came late moved the tune's later steps by up to some 60 ms.
            check_half_cycles(found[0], which, f"the {which} tune", slack_ms=100)

    # Through the speaker's cone each burst is a click at either edge: the square's level is
    # not held, the middle of every burst is far below it.
    samples, _ = record(args, "beep", "beep-cone.raw", words=["--speaker=cone"])
    first = next((i for i, v in enumerate(samples) if abs(v) > speaker_wave.PEAK // 2), None)
    check(first is not None, "the beep through the cone is silent")
    burst, gap = SAMPLE_RATE * 5 // 1000, SAMPLE_RATE * 6 // 1000
    for k in range(7):
        start = first + k * gap
        edge = max(abs(v) for v in samples[start - 5:start + 20])
        middle = samples[start + burst // 2]
        check(edge > speaker_wave.PEAK // 2 and abs(middle) < speaker_wave.PEAK // 2,
              f"the cone's burst {k}: {edge} at its edge, {middle} in its middle")

    # After a long silence the device rests, closed (the disk driver starts its file afresh when
    # it opens again): the file holds the second beep alone, whole and on time.
    samples, found = record(args, "rested", "rested.raw", paced=True)
    summary = check_bursts(samples, found, "the beep after the rest")
    check(len(samples) < SAMPLE_RATE, f"the device did not rest: {len(samples)} samples")
    for (start, _), (next_start, _) in zip(summary, summary[1:]):
        check(abs(next_start - start - SAMPLE_RATE * 6 // 1000) <= SAMPLE_RATE // 4000,
              f"after the rest bursts start {next_start - start} samples apart: {summary}")

    # Paced as a sound card is, the changes land at their stamps to the sample.
    samples, found = record(args, "beep", "beep-paced.raw", paced=True)
    check_bursts(samples, found, "the paced beep")
    for burst in found:
        check_half_cycles(burst, "beep", "the beep")
    for which, length_ms in [("win", 1785), ("loss", 667)]:
        _, found = record(args, which, f"{which}-paced.raw", paced=True)
        check(len(found) == 1, f"the {which} tune has a gap: {len(found)} pieces")
        tune, sound = tune_of(which), found[0]
        length = (sound["end"] - sound["start"]) * 1000 / SAMPLE_RATE
        check(abs(length - length_ms) <= 2, f"the {which} tune lasts {length:.2f} ms")
        check_half_cycles(sound, which, f"the {which} tune")
        predicted = speaker_wave.predicted_crossings(sound["start"], tune, SAMPLE_RATE,
                                                     tune[-1][0])
        measured = sound["crossings"]
        check(len(measured) == len(predicted),
              f"the {which} tune crosses zero {len(measured)} times, not {len(predicted)}")
        worst = max(abs(m - p) for m, p in zip(measured, predicted)) * 1000 / SAMPLE_RATE
        check(worst <= 0.1, f"the {which} tune's crossings are up to {worst:.3f} ms off")
        if which == "loss":
            windows = speaker_wave.window_mismatches(sound, tune, SAMPLE_RATE)
            check(not windows,
                  f"the loss tune's frequency is off (ms, Hz, expected Hz): {windows[:5]}")


def case_sound_under_load(args):
    require("yes")
    # Four busy processes a core this run may use: enough that calls made "now" instead of
    # at their stamps come out uneven, which a few busy processes on a many-core machine do
    # not show. How far apart the bursts start then depends on the load (the clock catches up
    # in the silences): that is a benchmark's figure.
    load = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL)
            for _ in range(4 * len(os.sched_getaffinity(0)))]
    try:
        for run in range(3):
            samples, found = record(args, "beep", f"beep-loaded-{run}.raw")
            check_bursts(samples, found, f"loaded run {run}")
    finally:
        for process in load:
            process.kill()
            process.wait()


def main():
    cases = {"window": case_window, "resting-pointer": case_resting_pointer, "ega": case_ega,
             "no-display": case_no_display,
             "console": case_console,
             "sound": case_sound, "sound-under-load": case_sound_under_load}
    return run_command_line(cases, ("--probe", "--close-request", "--work"))


if __name__ == "__main__":
    sys.exit(main())
