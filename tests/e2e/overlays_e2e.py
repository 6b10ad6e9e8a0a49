#!/usr/bin/env python3
"""What the desktop window draws over its picture, in a real X server.

    overlays_e2e.py CASE --kelvora PATH --rig PATH --close-request PATH --work DIR

Cases:
  marks   --symbols draws a mark on each palette disc over the 1280 x 960 picture, crisp (black
          or white, never blended) and nowhere but on the pegs the rig's dump places; F2 takes
          them away, leaving the rig's picture exactly, and brings them back, and the settings
          file keeps the choice; F12's picture shows them exactly as the window does
  keys    F1 shows the keys table over the picture (darkened under it, the table's text in
          white) and F1 again takes it away, leaving the rig's picture exactly: the program saw
          neither key
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import fake_pictures_folder, key, saved_pictures, wait_for  # noqa: E402
from kelvora_e2e import WINDOW_HEIGHT, WINDOW_WIDTH, read_png  # noqa: E402
from rig_places import rig_start  # noqa: E402
from sdl_host_e2e import check  # noqa: E402
from x_session import PROGRAM_OPTIONS, Child, XServer, require, run_command_line  # noqa: E402

INKS = {(0, 0, 0), (255, 255, 255)}


def enlarged(plain):
    """The rig's picture enlarged twice each way, as the window shows it without marks."""
    rows = []
    for y in range(plain.height):
        row = plain.data[y * plain.width * 3:(y + 1) * plain.width * 3]
        doubled = b"".join(row[i:i + 3] * 2 for i in range(0, len(row), 3))
        rows += [doubled, doubled]
    return rows


def marked_pixels(capture, plain_rows, pegs):
    """The window pixels that differ from the enlarged rig picture: how many lie on each peg
    (within its radius, in window pixels), and those on none or not in an ink."""
    on = [0] * len(pegs)
    wrong = []
    width = WINDOW_WIDTH * 3
    for y, plain in enumerate(plain_rows):
        row = capture.data[y * width:(y + 1) * width]
        if row == plain:
            continue
        for x in range(WINDOW_WIDTH):
            seen = row[3 * x:3 * x + 3]
            if seen == plain[3 * x:3 * x + 3]:
                continue
            where = [i for i, (px, py, r) in enumerate(pegs)
                     if (x - 2 * px - 0.5) ** 2 + (y - 2 * py - 0.5) ** 2 < 4 * r * r]
            if where and tuple(seen) in INKS:
                on[where[0]] += 1
            else:
                wrong.append((x, y, tuple(seen)))
    return on, wrong


def settings_kept(x):
    path = os.path.join(x.env["XDG_CONFIG_HOME"], "kelvora", "settings")
    with open(path) as file:
        return file.read()


def case_marks(args):
    require("Xvfb", "xdotool", "import", "convert")
    with XServer() as x:
        shot, dump = rig_start(args.rig, args.work, [], "marks-options")
        plain = read_png(shot)
        plain_rows = enlarged(plain)
        # The options phase: every palette disc at its own size, nothing else a peg.
        pegs = [(d["x"], d["y"], 9) for d in dump["palette_discs"]]
        env, pictures = fake_pictures_folder(args, x)
        program = Child([args.kelvora, "--symbols"], env, stdin=subprocess.PIPE)
        with program:
            program.process.stdin.write("\n")
            program.process.stdin.flush()
            window = x.find_window("Kelvora")
            x.park_pointer()

            def marks_shown():
                capture = x.capture(window)
                on, wrong = marked_pixels(capture, plain_rows, pegs)
                return (capture, on, wrong) if all(on) else None
            capture, on, wrong = wait_for("the marks", marks_shown)
            check(not wrong, f"pixels off the pegs or blended: {wrong[:5]}")

            key(x, window, "F2")
            wait_for("the marks gone", lambda: not x.capture(window).every(2).differences(plain))
            check("symbols no" in settings_kept(x), f"F2 off kept {settings_kept(x)!r}")
            key(x, window, "F2")
            capture, on, wrong = wait_for("the marks back", marks_shown)
            check("symbols yes" in settings_kept(x), f"F2 on kept {settings_kept(x)!r}")

            key(x, window, "F12")
            time.sleep(0.5)
            subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
            status, errors = program.finish()
            check(status == 0, f"a close request ended the run with status {status}: {errors}")
        picture, = saved_pictures(errors, pictures, 1)
        differences = picture.differences(capture)
        check(not differences, f"F12's picture differs from the window: {differences[:5]}")


def case_keys(args):
    require("Xvfb", "xdotool", "import", "convert")
    with XServer() as x:
        shot, _ = rig_start(args.rig, args.work, [], "keys-options")
        plain = read_png(shot)
        plain_rows = enlarged(plain)
        program = Child([args.kelvora], x.env, stdin=subprocess.PIPE)
        with program:
            program.process.stdin.write("\n")
            program.process.stdin.flush()
            window = x.find_window("Kelvora")
            x.park_pointer()
            wait_for("the options phase", lambda: not x.capture(window).every(2).differences(plain))
            key(x, window, "F1")

            def shown():
                capture = x.capture(window)
                pixels = [tuple(capture.data[i:i + 3]) for i in range(0, len(capture.data), 3)]
                white = sum(p == (255, 255, 255) for p in pixels)
                return (capture, white) if capture.data != b"".join(plain_rows) else None
            capture, white = wait_for("the keys table", shown)
            # The brown board in the middle of the picture is a quarter as bright under it.
            capture.write_ppm(os.path.join(args.work, "keys-table.ppm"))
            darkened = [capture.pixel(px, 480) for px in range(200, 600, 4)]
            check(all(p in {(42, 21, 0), (255, 255, 255)} for p in darkened),
                  f"under the table the board is {set(darkened)}")
            check(white > 2000, f"only {white} white pixels of text")
            key(x, window, "F1")
            wait_for("the table gone", lambda: not x.capture(window).every(2).differences(plain))
            subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
            status, errors = program.finish()
            check(status == 0, f"a close request ended the run with status {status}: {errors}")


def main():
    return run_command_line({"marks": case_marks, "keys": case_keys}, PROGRAM_OPTIONS)


if __name__ == "__main__":
    sys.exit(main())
