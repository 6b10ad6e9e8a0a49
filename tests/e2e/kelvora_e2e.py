#!/usr/bin/env python3
"""The real kelvora program in a real X server, played with the mouse as a player would.

    kelvora_e2e.py CASE --kelvora PATH --rig PATH --close-request PATH --work DIR

Cases:
  start      after Return the window shows the options phase exactly as the rig's shot of
             it, and a close request ends the run with status 0
  start-ega  the same for the 640 x 350 screen (-e) shown at 4:3
  game       a whole game: "start game", pegs placed, the secret read from the one second
             of "cheat", a wrong line rated five white, the secret entered and rated five
             black, the won display, "exit", a key on the text screen and status 4

Screen pixel (x, y) of a 640 x 480 screen is the 2 x 2 block at window point (2x, 2y) on the
1280 x 960 window the program opens on the 1280 x 1024 X screen. Every place clicked or looked
at comes from the rig's dump of the same start, or of the same start with a dialog open.
"""

import math
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sdl_host_e2e import check, close_ends_with_zero  # noqa: E402
from rig_places import button, hole, middle, rig_dialog, rig_start  # noqa: E402
from x_session import (PROGRAM_OPTIONS, Child, Image, XServer, require,  # noqa: E402
                       run_command_line)

WINDOW_WIDTH, WINDOW_HEIGHT = 1280, 960

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
GOLDEN_WON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden",
                          "won-display.png")


def read_png(path):
    out = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True, timeout=20).stdout
    return Image.from_ppm(out)


def screen_rows(capture, height):
    """The 640 x height screen back from the 1280 x 960 window.

    Each screen pixel is two window columns wide, so column 2x is exact. The host enlarges the
    rows by a whole multiple without smoothing (480 rows: 2, 350 rows: 2) and then linearly to
    960. The window row at the middle of a screen row's band samples between that row's own
    copies, so it is exact too; the rows between the bands blend and are left out.
    """
    rows = []
    for y in range(height):
        window_y = math.floor((y + 0.5) * WINDOW_HEIGHT / height)
        start = window_y * capture.width * 3
        row = capture.data[start:start + capture.width * 3]
        rows.append(b"".join(row[x * 6:x * 6 + 3] for x in range(capture.width // 2)))
    return Image(capture.width // 2, height, b"".join(rows))


def screen_pixel(capture, x, y):
    return capture.pixel(2 * x, 2 * y)


def click(x, window, at):
    """A click on a screen pixel, then the pause a player leaves before the next one."""
    x.click(window, 2 * at[0] + 1, 2 * at[1] + 1)
    time.sleep(0.1)


def start(args, x, flags, name):
    """Starts kelvora, answers the introduction, and waits (up to 5 s) for the options phase,
    which must equal the rig's shot of it; returns the program, its window and the picture."""
    shot, dump = rig_start(args.rig, args.work, flags, name)
    expected = read_png(shot)
    program = Child([args.kelvora, *flags], x.env, stdin=subprocess.PIPE)
    program.process.stdin.write("\n")
    program.process.stdin.flush()
    window = x.find_window("Kelvora")
    check(x.window_size(window) == (WINDOW_WIDTH, WINDOW_HEIGHT),
          f"the window is {x.window_size(window)}, not 1280 x 960 on a 1280 x 1024 screen")
    x.park_pointer()
    deadline = time.monotonic() + 5
    while True:
        capture = x.capture(window)
        differences = screen_rows(capture, expected.height).differences(expected)
        if not differences:
            return program, window, capture, dump
        if time.monotonic() > deadline:
            capture.write_ppm(os.path.join(args.work, name + "-capture.ppm"))
            raise AssertionError(f"{len(differences)} pixels differ from the rig's shot "
                                 f"(first {differences[:5]}); capture kept as {name}-capture.ppm")
        time.sleep(0.1)


def dismiss(x, window):
    """A key on the window that waits at the end. The window may be gone before the key is
    released, which xdotool reports as a failure: the program's status tells instead."""
    subprocess.run(["xdotool", "key", "--window", window, "space"], env=x.env,
                   capture_output=True, timeout=20)


def start_and_close(args, flags, name):
    require("Xvfb", "xdotool", "import", "convert")
    with XServer() as x:
        program, window, _, _ = start(args, x, flags, name)
        with program:
            close_ends_with_zero(args, x, window, program)


def case_start(args):
    start_and_close(args, [], "options-phase")


def case_start_ega(args):
    start_and_close(args, ["-e"], "options-phase-ega")


def read_secret(args, x, window, dump, palette):
    """The secret as palette indices, from captures every 50 ms until "I cheat!" shows it."""
    deadline = time.monotonic() + 1
    while True:
        capture = x.capture(window)
        shown = [screen_pixel(capture, peg["x"], peg["y"]) for peg in dump["reveal_pegs"]]
        if all(colour in palette for colour in shown):
            return [palette.index(colour) for colour in shown]
        if time.monotonic() > deadline:
            capture.write_ppm(os.path.join(args.work, "no-secret.ppm"))
            raise AssertionError(f"no secret shown within a second: {shown}; palette {palette}")
        time.sleep(0.05)


def enter(x, window, dump, line, indices):
    """Picks each colour by its palette disc and places it in the line's next hole."""
    for column, index in enumerate(indices):
        disc = dump["palette_discs"][index]
        click(x, window, (disc["x"], disc["y"]))
        click(x, window, hole(dump, line, column))


def expect_rating(capture, dump, line, colour, what):
    y = dump["line_y"][line - 1]
    pegs = [screen_pixel(capture, slot_x, y) for slot_x in dump["rating_slot_x"]]
    check(pegs == [colour] * len(pegs), f"line {line} is not rated {what}: {pegs}")


def region(image, left, top, right, bottom, step=1):
    return [image.pixel(step * px, step * py)
            for py in range(top, bottom + 1) for px in range(left, right + 1)]


def win_with_cheat(args, x, window, dump, i_cheat, palette):
    """Starts a game from the options phase, reads the secret with "cheat" and wins on line 2,
    line 1 holding the secret turned by one place; returns the secret (palette places) after
    the win tune."""
    click(x, window, button(dump, "start_game_button"))
    enter(x, window, dump, 1, [0, 1])  # two pegs before the secret is known
    click(x, window, button(dump, "cheat_button"))
    click(x, window, middle(i_cheat["outline"]))
    shown_at = time.monotonic()
    secret = read_secret(args, x, window, dump, palette)
    # The program takes its second out before the next click counts alone.
    time.sleep(max(0.0, shown_at + 1.2 - time.monotonic()))

    # The secret turned by one place: every colour in it, none in its place.
    enter(x, window, dump, 1, secret[1:] + secret[:1])
    click(x, window, button(dump, "line_complete_button"))
    enter(x, window, dump, 2, secret)
    click(x, window, button(dump, "line_complete_button"))
    time.sleep(2.0)  # the win tune lasts 1.8 s and clicks meanwhile are not taken
    return secret


def case_game(args):
    require("Xvfb", "xdotool", "import", "convert")
    with XServer() as x:
        program, window, options_phase, dump = start(args, x, [], "game-options-phase")
        cheat = rig_dialog(args.rig, args.work, [], "game-cheat-dialog", dump, "cheat_button")
        i_cheat = next(b for b in cheat["buttons"] if b["label"] == "I cheat!")
        message_area = (dump["message_left"], dump["message_top"], dump["message_right"],
                        dump["message_bottom"])
        with program:
            discs = dump["palette_discs"]
            palette = [screen_pixel(options_phase, disc["x"], disc["y"]) for disc in discs]
            check(len(set(palette)) == len(discs),
                  f"the palette discs are not {len(discs)} colours: {palette}")

            win_with_cheat(args, x, window, dump, i_cheat, palette)

            x.park_pointer()
            time.sleep(0.2)
            won = x.capture(window)
            expect_rating(won, dump, 1, WHITE, "five white")
            expect_rating(won, dump, 2, BLACK, "five black")
            # The message area holds "...that's it!" and the two end choices, whatever the
            # line or the secret: the rig's picture of a won game shows the same area.
            golden = read_png(GOLDEN_WON)
            shown = region(won, *message_area, step=2)
            expected = region(golden, *message_area)
            if shown != expected:
                won.write_ppm(os.path.join(args.work, "won-capture.ppm"))
                raise AssertionError("the message area is not the won display's; "
                                     "capture kept as won-capture.ppm")
            check(shown != region(options_phase, *message_area, step=2),
                  "the message area still shows the options phase")

            # Started without a terminal, the window waits on the text screen for a key.
            click(x, window, button(dump, "exit_button"))
            time.sleep(0.3)
            dismiss(x, window)
            status, errors = program.finish()
            check(status == 4, f"\"exit\" after a won game ended with status {status}: {errors}")


def main():
    cases = {"start": case_start, "start-ega": case_start_ega, "game": case_game}
    return run_command_line(cases, PROGRAM_OPTIONS)


if __name__ == "__main__":
    sys.exit(main())
