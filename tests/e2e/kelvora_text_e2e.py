#!/usr/bin/env python3
"""The text screen of the real kelvora program in its window, in a real X server.

    kelvora_text_e2e.py CASE --kelvora PATH --rig PATH --close-request PATH --work DIR

Cases:
  intro      started with standard input at its end, as from a desktop menu: the window's
             first picture is the introduction on the text screen, as the rig shows it, and it
             waits; a line typed in the window echoes there, Backspace takes a character back,
             and Return starts the game (the options phase, as the rig shows it)
  stdin      with the introduction shown, a line on standard input starts the game
  long-line  while a 20 MB line without a line end pours in on standard input, Return typed in
             the window starts the game
  farewell   a game given up and "exit": the window goes back to the text screen, which shows
             the farewell, and stays there, its title saying the program has ended, until a
             key; the status is the program's. Started from a terminal it ends at once.

The 640 x 400 text screen fills the 1280 x 960 window the program opens on the 1280 x 1024 X
screen: each pixel is two columns wide and 2.4 rows high (see kelvora_e2e.screen_rows).
"""

import os
import pty
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kelvora_e2e import (WINDOW_HEIGHT, WINDOW_WIDTH, click, dismiss, read_png,  # noqa: E402
                         screen_rows)
from rig_places import button, middle, rig_dialog, rig_start  # noqa: E402
from sdl_host_e2e import check, close_ends_with_zero  # noqa: E402
from x_session import PROGRAM_OPTIONS, Child, XServer, require, run_command_line  # noqa: E402

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")
TEXT_HEIGHT = 400
CELL_WIDTH, CELL_HEIGHT = 8, 16
LOSS_TUNE_S = 0.8


def differences_beside_cursor(shown, expected, cursor):
    """The pixels that differ outside the cursor's cell (column, row): the cursor blinks."""
    left, top = cursor[0] * CELL_WIDTH, cursor[1] * CELL_HEIGHT
    return [(x, y) for x, y in shown.differences(expected)
            if not (left <= x < left + CELL_WIDTH and top <= y < top + CELL_HEIGHT)]


def wait_for_text_screen(args, x, window, expected, cursor, name, timeout=5):
    """Waits until the window shows `expected` (the cursor in either phase)."""
    deadline = time.monotonic() + timeout
    while True:
        capture = x.capture(window)
        check(capture.width == WINDOW_WIDTH and capture.height == WINDOW_HEIGHT,
              f"the window is {capture.width} x {capture.height}, not 1280 x 960")
        differences = differences_beside_cursor(screen_rows(capture, TEXT_HEIGHT), expected,
                                                cursor)
        if not differences:
            return
        if time.monotonic() > deadline:
            capture.write_ppm(os.path.join(args.work, name + "-capture.ppm"))
            raise AssertionError(f"{len(differences)} pixels differ from the text screen "
                                 f"{name} (first {differences[:5]}); capture kept")
        time.sleep(0.1)


def rig_text_shot(args, lines, name):
    """The rig's picture of the text screen after the script's `lines`, then Return."""
    script = os.path.join(args.work, name + ".rig")
    shot = os.path.join(args.work, name + ".png")
    with open(script, "w") as file:
        file.write("".join(line + "\n" for line in lines) + f"shot {shot}\nkey return\n")
    run = subprocess.run([args.rig, "--script", script], stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=30)
    check(run.returncode == 100, f"the rig ended with status {run.returncode}: {run.stderr}")
    return read_png(shot)


def start_on_the_introduction(args, x, stdin=subprocess.PIPE):
    program = Child([args.kelvora], x.env, stdin=stdin)
    window = x.find_window("Kelvora")
    x.park_pointer()
    intro = read_png(os.path.join(GOLDEN, "intro-text-screen.png"))
    wait_for_text_screen(args, x, window, intro, (25, 12), "intro")
    return program, window


def case_intro(args):
    require("Xvfb", "xdotool", "import", "convert")
    options_phase = read_png(rig_start(args.rig, args.work, [], "options-phase")[0])
    typed = rig_text_shot(args, ["type abc", "key backspace"], "typed")
    with XServer() as x:
        program, window = start_on_the_introduction(args, x, stdin=subprocess.DEVNULL)
        with program:
            time.sleep(0.3)
            check(program.process.poll() is None, "the end of standard input ended the read")
            x.tool("xdotool", "type", "--window", window, "abc")
            x.tool("xdotool", "key", "--window", window, "BackSpace")
            wait_for_text_screen(args, x, window, typed, (27, 12), "typed")
            x.tool("xdotool", "key", "--window", window, "Return")
            wait_for_graphics(args, x, window, options_phase, "options-phase")
            close_ends_with_zero(args, x, window, program)


def wait_for_graphics(args, x, window, expected, name, timeout=5):
    deadline = time.monotonic() + timeout
    while True:
        differences = screen_rows(x.capture(window), expected.height).differences(expected)
        if not differences:
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"{len(differences)} pixels differ from the rig's {name}")
        time.sleep(0.1)


def case_stdin(args):
    require("Xvfb", "xdotool", "import", "convert")
    options_phase = read_png(rig_start(args.rig, args.work, [], "options-phase")[0])
    with XServer() as x:
        program, window = start_on_the_introduction(args, x)
        with program:
            time.sleep(0.3)  # the read waits: an open input with nothing on it
            wait_for_text_screen(args, x, window,
                                 read_png(os.path.join(GOLDEN, "intro-text-screen.png")),
                                 (25, 12), "intro-still")
            program.process.stdin.write("\n")
            program.process.stdin.flush()
            wait_for_graphics(args, x, window, options_phase, "options-phase")
            close_ends_with_zero(args, x, window, program)


def case_long_line(args):
    require("Xvfb", "xdotool", "import", "convert")
    options_phase = read_png(rig_start(args.rig, args.work, [], "options-phase")[0])
    with XServer() as x:
        program, window = start_on_the_introduction(args, x)
        with program:
            def pour():
                try:
                    for _ in range(20):
                        program.process.stdin.write("a" * (1 << 20))
                        program.process.stdin.flush()
                except (BrokenPipeError, ValueError):  # the program has ended
                    pass

            threading.Thread(target=pour, daemon=True).start()
            time.sleep(0.3)
            x.tool("xdotool", "key", "--window", window, "Return")
            wait_for_graphics(args, x, window, options_phase, "options-phase")
            close_ends_with_zero(args, x, window, program)


def give_up_and_exit(x, window, places, dialog):
    """"start game", "end game" confirmed, the loss tune, "exit"."""
    click(x, window, button(places, "start_game_button"))
    click(x, window, button(places, "end_game_button"))
    click(x, window, middle(dialog["buttons"][0]["outline"]))
    time.sleep(LOSS_TUNE_S)
    click(x, window, button(places, "exit_button"))


def case_farewell(args):
    require("Xvfb", "xdotool", "import", "convert")
    farewell = read_png(os.path.join(GOLDEN, "farewell-text-screen.png"))
    _, places = rig_start(args.rig, args.work, [], "start")
    dialog = rig_dialog(args.rig, args.work, [], "end-game-dialog", places, "end_game_button")
    with XServer() as x:
        program, window = start_on_the_introduction(args, x)
        with program:
            x.tool("xdotool", "key", "--window", window, "Return")
            time.sleep(0.5)
            give_up_and_exit(x, window, places, dialog)
            x.park_pointer()
            wait_for_text_screen(args, x, window, farewell, (0, 1), "farewell")
            title = x.tool("xdotool", "getwindowname", window).strip()
            check(title != "Kelvora" and title.startswith("Kelvora"),
                  f"the title does not say the program has ended: {title!r}")
            time.sleep(0.5)
            check(program.process.poll() is None, "the window did not wait for the player")
            dismiss(x, window)
            status, errors = program.finish()
            check(status == 0, f"the farewell ended with status {status}: {errors}")

        # From a terminal the run ends as soon as the program does.
        controller, terminal = pty.openpty()
        try:
            program, window = start_on_the_introduction(args, x, stdin=terminal)
            with program:
                os.write(controller, b"\n")
                time.sleep(0.5)
                give_up_and_exit(x, window, places, dialog)
                status, errors = program.finish()
                check(status == 0, f"from a terminal the run ended with status {status}: {errors}")
        finally:
            os.close(controller)
            os.close(terminal)


def main():
    cases = {"intro": case_intro, "stdin": case_stdin, "long-line": case_long_line,
             "farewell": case_farewell}
    return run_command_line(cases, PROGRAM_OPTIONS)


if __name__ == "__main__":
    sys.exit(main())
