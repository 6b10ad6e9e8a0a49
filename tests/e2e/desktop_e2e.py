#!/usr/bin/env python3
"""What players expect of a desktop game, in a real X server, most under a real window manager
(Debian's openbox).

    desktop_e2e.py CASE --probe PATH --kelvora PATH --rig PATH --close-request PATH
                   --drawicon PATH --work DIR

Cases:
  place       the window comes back at the size and position it was left at, and in full
              screen when it was left so (then back at its own size when full screen ends); the
              file is written whole; a damaged file is one line on standard error and the
              window opens at its usual place; a kept window larger than the screen comes back
              with its whole frame, decorations included, on the screen
  fullscreen  F11 and Alt+Enter switch full screen on and off: the picture fills the screen
              at 4:3 with black bars, exactly twice the framebuffer, and clicks land on the
              right pixel; the window comes back at its size
  screenshot  F12 saves the picture as the player sees it into the pictures folder that
              xdg-user-dir names, a new file each time, and says where: the graphics screen
              twice the framebuffer, and the text screen at 4:3, also the farewell while the
              window waits for its player, which F12 does not end
  icon        under a window manager the window's icon (_NET_WM_ICON) is the program's own,
              exactly as the icon painter paints it at that size
  record      a game played in the window with KELVORA_RECORD set, replayed by the rig from
              the recorded script and the `--time` it names: the last window frame equals the
              rig's shot, and the secret is the one "cheat" showed
  continue    a game cut by closing the window mid line, and again in the dialog of "new
              game", goes on with --continue at the picture it was left at, and plays on live;
              the kept record replays on the rig to the last picture; records the rig cuts in
              the options phase and after "line complete" go on at the rig's picture; an
              ordinary start says a game is kept, and a damaged record is one line and a new
              game
  keys        a whole game won with keys alone (xdotool key), our cursor moving onto each
              target the keys focus, recorded: the record replays to the same last frame
  replay      --replay=FILE plays a recording in the window at its pace, with its sound: the
              window ends on the picture the rig's replay of the same file ends on, each sound
              lasts as the rig's tone log says, and then the player takes over
"""

import json
import os
import re
import shlex
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kelvora_e2e import click, enter, expect_rating, read_png, read_secret  # noqa: E402
from kelvora_e2e import screen_pixel, screen_rows, win_with_cheat  # noqa: E402
from kelvora_e2e import start as start_kelvora  # noqa: E402
from kelvora_e2e import dismiss  # noqa: E402
from kelvora_text_e2e import (GOLDEN, differences_beside_cursor, give_up_and_exit,  # noqa: E402
                              wait_for_text_screen)
from rig_places import button, hole, middle, rig_dialog, rig_start, run_rig  # noqa: E402
import speaker_wave  # noqa: E402
from sdl_host_e2e import check, close_ends_with_zero, expect_click  # noqa: E402
from x_session import (  # noqa: E402
    PROGRAM_OPTIONS, SCREEN_HEIGHT, SCREEN_WIDTH, Child, Image, WindowManager, XServer, require,
    run_command_line)


INTRO_CURSOR = (25, 12)  # the text screen's cell where the introduction's cursor blinks


def start_probe(args, env):
    framebuffer = os.path.join(args.work, "framebuffer.ppm")
    probe = Child([args.probe, "picture", framebuffer], env)
    probe.expect("ready")
    return probe, Image.read_ppm(framebuffer)


def wait_for(what, condition, seconds=5):
    deadline = time.monotonic() + seconds
    while not (value := condition()):
        check(time.monotonic() < deadline, f"{what} did not happen within {seconds} s")
        time.sleep(0.05)
    return value


def place_file(x):
    return os.path.join(x.env["XDG_CONFIG_HOME"], "kelvora", "window")


def run_and_close(args, x, act):
    """Starts the probe, lets `act(window)` do its part, closes it; returns stderr."""
    probe, _ = start_probe(args, x.env)
    with probe:
        window = x.find_window("Kelvora")
        act(window)
        subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
        status, errors = probe.finish()
        check(status == 0, f"a close request ended the run with status {status}: {errors}")
        return errors


def key(x, window, name):
    x.tool("xdotool", "key", "--window", window, name)


def case_place(args):
    require("Xvfb", "xdotool", "openbox", "xprop", "xwininfo")
    with XServer() as x, WindowManager(x):
        first = {}

        def move_and_resize(window):
            x.tool("xdotool", "windowsize", window, "800", "600")
            x.tool("xdotool", "windowmove", window, "100", "50")
            wait_for("the move", lambda: x.window_geometry(window)[2:] == (800, 600))
            time.sleep(0.3)
            first["at"] = x.window_geometry(window)
        run_and_close(args, x, move_and_resize)
        with open(place_file(x)) as file:
            kept = file.read()
        check(kept == "width 800\nheight 600\nx 100\ny 50\nfullscreen no\n",
              f"the file holds {kept!r}")
        check(os.listdir(os.path.dirname(place_file(x))) == ["window"],
              "something is left beside the file")

        def comes_back_then_full_screen(window):
            at = x.window_geometry(window)
            check(at == first["at"], f"the window came back at {at}, not {first['at']}")
            key(x, window, "F11")
            wait_for("full screen", lambda: x.window_geometry(window) ==
                     (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT))
        run_and_close(args, x, comes_back_then_full_screen)

        def full_screen_then_back(window):
            wait_for("full screen at the start", lambda: x.window_geometry(window) ==
                     (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT))
            key(x, window, "F11")
            wait_for("the window's own place", lambda: x.window_geometry(window) == first["at"])
        run_and_close(args, x, full_screen_then_back)

        with open(place_file(x), "w") as file:
            file.write("width 800\nheight 600\nx 100\n")
        errors = run_and_close(args, x, lambda window: check(
            x.window_size(window) == (1280, 960), "a damaged file changed the window's size"))
        said = [line for line in errors.splitlines() if "kelvora/window" in line]
        check(len(said) == 1 and "is damaged (a position needs both x and y)" in said[0],
              f"standard error said {errors!r}")

    with XServer(1600, 1000) as x, WindowManager(x):
        with open(place_file(x), "w") as file:
            file.write("width 3000\nheight 2000\nx 0\ny 0\n")
        fitted = {}

        def frame_on_the_screen(window):
            wait_for("the frame on the screen",
                     lambda: frame_geometry(x, window) == (0, 0, 1600, 1000))
            fitted["size"] = x.window_size(window)
        run_and_close(args, x, frame_on_the_screen)
        with open(place_file(x)) as file:
            kept = file.read()
        width, height = fitted["size"]
        check(kept == f"width {width}\nheight {height}\nx 0\ny 0\nfullscreen no\n",
              f"the fitted window kept {kept!r}")


def frame_geometry(x, window):
    """x, y, width, height of the window with the frame the window manager put around it."""
    info = dict(line.strip().split(": ", 1) for line in x.tool("xwininfo", "-id", window)
                .splitlines() if ": " in line)
    extents = x.tool("xprop", "-id", window, "_NET_FRAME_EXTENTS").split("=", 1)[1]
    left, right, top, bottom = (int(v) for v in extents.split(","))
    return (int(info["Absolute upper-left X"]) - left, int(info["Absolute upper-left Y"]) - top,
            int(info["Width"]) + left + right, int(info["Height"]) + top + bottom)


def fullscreen_problem(capture, framebuffer):
    """What keeps a full-screen capture of 1280 x 1024 from being the 640 x 480 framebuffer,
    twice as large, between black bars of 32 rows; empty when nothing does."""
    bar = (SCREEN_HEIGHT - 960) // 2
    if capture.width != SCREEN_WIDTH or capture.height != SCREEN_HEIGHT:
        return f"the capture is {capture.width} x {capture.height}"
    black = bytes(SCREEN_WIDTH * 3)
    for y in [*range(bar), *range(SCREEN_HEIGHT - bar, SCREEN_HEIGHT)]:
        if capture.data[y * SCREEN_WIDTH * 3:(y + 1) * SCREEN_WIDTH * 3] != black:
            return f"row {y} is not a black bar"
    picture = Image(SCREEN_WIDTH, 960, capture.data[bar * SCREEN_WIDTH * 3:
                                                     (bar + 960) * SCREEN_WIDTH * 3])
    differences = picture.every(2).differences(framebuffer)
    return f"the picture differs at {differences[:5]}" if differences else ""


def case_fullscreen(args):
    require("Xvfb", "xdotool", "openbox", "xprop", "import")
    with XServer() as x, WindowManager(x):
        probe, framebuffer = start_probe(args, x.env)
        with probe:
            window = x.find_window("Kelvora")
            windowed = x.window_geometry(window)
            for switch in ["F11", "alt+Return"]:
                key(x, window, switch)
                wait_for(f"full screen by {switch}", lambda: x.window_geometry(window) ==
                         (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT))
                problem, tries = [], []

                def shown_with_bars():
                    # The pointer on the top bar: no cursor over the picture. Moved each time,
                    # since a move reported before the switch had settled may leave our cursor
                    # drawn until the next one.
                    tries.append(1)
                    x.move(window, 640 + len(tries) % 2, 5)
                    capture = x.capture(window)
                    problem[:] = [fullscreen_problem(capture, framebuffer)]
                    if problem[0]:
                        capture.write_ppm(os.path.join(args.work, "fullscreen-capture.ppm"))
                    return not problem[0]
                try:
                    wait_for("the picture at 4:3 with bars", shown_with_bars)
                except AssertionError as failure:
                    raise AssertionError(f"{failure}: {problem[0]}; capture kept as "
                                         "fullscreen-capture.ppm")
                # Screen pixel (x, y) is the 2 x 2 block at (2x, 32 + 2y); the bars clamp.
                for pixel, at in [((0, 0), (1, 33)), ((639, 479), (1279, 991)),
                                  ((123, 45), (247, 123)), ((320, 0), (641, 5)),
                                  ((320, 479), (641, 1020))]:
                    expect_click(x, window, at, pixel, probe)
                key(x, window, switch)
                wait_for(f"the window back at its size by {switch}",
                         lambda: x.window_geometry(window) == windowed)
            close_ends_with_zero(args, x, window, probe)


def fake_pictures_folder(args, x):
    """An environment whose xdg-user-dir names an empty pictures folder of the test's own."""
    home = os.path.join(args.work, "home")
    pictures = os.path.join(home, "Bilder")
    tools = os.path.join(args.work, "bin")
    for folder in (pictures, tools):
        os.makedirs(folder, exist_ok=True)
    for old in os.listdir(pictures):
        os.remove(os.path.join(pictures, old))
    with open(os.path.join(tools, "xdg-user-dir"), "w") as file:
        file.write(f"#!/bin/sh\n[ \"$1\" = PICTURES ] && echo {shlex.quote(pictures)}\n")
    os.chmod(os.path.join(tools, "xdg-user-dir"), 0o755)
    return dict(x.env, HOME=home, PATH=tools + os.pathsep + os.environ["PATH"]), pictures


def press_f12(x, window, count):
    for _ in range(count):
        key(x, window, "F12")
        time.sleep(0.5)


def saved_pictures(errors, pictures, count):
    """The PNGs in the pictures folder, after checking their names and that standard error
    named each one."""
    names = sorted(os.listdir(pictures))
    check(len(names) == count and
          all(re.fullmatch(r"kelvora-\d{4}-\d\d-\d\d-\d{6}(-\d)?\.png", n) for n in names),
          f"the pictures folder holds {names}")
    saved = re.findall(r"^Kelvora: the screen is saved as (.*)$", errors, re.M)
    check(sorted(saved) == [os.path.join(pictures, name) for name in names],
          f"standard error said {errors!r}")
    shots = [read_png(os.path.join(pictures, name)) for name in names]
    for name, shot in zip(names, shots):
        check((shot.width, shot.height) == (1280, 960),
              f"{name} is {shot.width} x {shot.height}, not the window's 1280 x 960")
    return shots


def screenshots_said(args, x, window, program, pictures, count):
    """Presses F12 `count` times and closes the window; the PNGs saved."""
    press_f12(x, window, count)
    subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
    status, errors = program.finish()
    check(status == 0, f"a close request ended the run with status {status}: {errors}")
    return saved_pictures(errors, pictures, count)


def expect_text_screen(shot, expected, cursor, what):
    differences = differences_beside_cursor(screen_rows(shot, expected.height), expected, cursor)
    check(not differences, f"the screenshot differs from {what}: {differences[:5]}")


def case_screenshot(args):
    require("Xvfb", "xdotool", "import", "convert")
    with XServer() as x:
        env, pictures = fake_pictures_folder(args, x)
        probe, framebuffer = start_probe(args, env)
        with probe:
            window = x.find_window("Kelvora")
            x.park_pointer()
            for shot in screenshots_said(args, x, window, probe, pictures, 2):
                differences = shot.every(2).differences(framebuffer)
                check(not differences, f"a screenshot differs from the framebuffer: "
                                       f"{differences[:5]}")

        # The introduction's text screen, 640 x 400, at 4:3.
        env, pictures = fake_pictures_folder(args, x)
        program = Child([args.kelvora], env, stdin=subprocess.DEVNULL)
        with program:
            window = x.find_window("Kelvora")
            x.park_pointer()
            intro = read_png(os.path.join(GOLDEN, "intro-text-screen.png"))
            wait_for_text_screen(args, x, window, intro, INTRO_CURSOR, "intro")
            shot, = screenshots_said(args, x, window, program, pictures, 1)
            expect_text_screen(shot, intro, INTRO_CURSOR, "the introduction")

        # The farewell, while the window waits for its player: F12 saves it and the window
        # goes on waiting.
        env, pictures = fake_pictures_folder(args, x)
        _, places = rig_start(args.rig, args.work, [], "start")
        dialog = rig_dialog(args.rig, args.work, [], "end-game-dialog", places, "end_game_button")
        farewell = read_png(os.path.join(GOLDEN, "farewell-text-screen.png"))
        program = Child([args.kelvora], env, stdin=subprocess.PIPE)
        with program:
            window = x.find_window("Kelvora")
            x.park_pointer()
            wait_for_text_screen(args, x, window, intro, INTRO_CURSOR, "intro")
            key(x, window, "Return")
            time.sleep(0.5)
            give_up_and_exit(x, window, places, dialog)
            x.park_pointer()
            wait_for_text_screen(args, x, window, farewell, (0, 1), "farewell")
            press_f12(x, window, 1)
            check(program.process.poll() is None, "F12 ended the farewell's wait")
            dismiss(x, window)
            status, errors = program.finish()
            check(status == 0, f"the farewell ended with status {status}: {errors}")
        shot, = saved_pictures(errors, pictures, 1)
        expect_text_screen(shot, farewell, (0, 1), "the farewell")


def case_icon(args):
    require("Xvfb", "xdotool", "openbox", "xprop", "convert")
    with XServer() as x, WindowManager(x):
        def icon_is_ours(window):
            shown = x.tool("xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                           "=$0+", "_NET_WM_ICON")
            check(shown.startswith("_NET_WM_ICON="), f"the window has no icon: {shown!r}")
            values = [int(v) for v in shown.split("=", 1)[1].split(",")]
            width, height, argb = values[0], values[1], values[2:]
            check(width == height and len(argb) == width * height,
                  f"the icon is {width} x {height} with {len(argb)} pixels")
            prefix = os.path.join(args.work, "painted")
            subprocess.run([args.drawicon, prefix, str(width)], check=True, timeout=20)
            painted = read_png(f"{prefix}-{width}.png")
            expected = [0xFF000000 | r << 16 | g << 8 | b for r, g, b in
                        (painted.data[i:i + 3] for i in range(0, len(painted.data), 3))]
            wrong = [i for i, (a, b) in enumerate(zip(argb, expected)) if a != b]
            check(not wrong, f"{len(wrong)} of the icon's pixels are not the painted ones, the "
                             f"first at {[(i % width, i // width) for i in wrong[:3]]}")
        run_and_close(args, x, icon_is_ours)


def case_record(args):
    require("Xvfb", "xdotool", "import", "convert")
    recorded = os.path.join(args.work, "session.rig")
    with XServer() as x:
        x.env["KELVORA_RECORD"] = recorded
        flags = ["-c6", "-v4"]
        program, window, options_phase, dump = start_kelvora(args, x, flags, "record-options")
        cheat = rig_dialog(args.rig, args.work, flags, "record-cheat", dump, "cheat_button")
        i_cheat = next(b for b in cheat["buttons"] if b["label"] == "I cheat!")
        with program:
            palette = [screen_pixel(options_phase, d["x"], d["y"]) for d in dump["palette_discs"]]
            secret = win_with_cheat(args, x, window, dump, i_cheat, palette)
            x.park_pointer()
            time.sleep(0.3)
            last = x.capture(window)
            close_ends_with_zero(args, x, window, program)

    expect_replay(args, recorded, flags, last, secret)


def expect_replay(args, recorded, flags, last, secret):
    """The recorded session replayed by the rig ends on the window's last frame `last`, with
    the secret "cheat" showed."""
    with open(recorded) as file:
        script = file.read()
    command = re.search(r"^#   kelvora-rig --script FILE --time (\d+) -- (.*)$", script, re.M)
    check(command is not None, f"no replay command at the top of the script:\n{script[:400]}")
    check(command.group(2).split() == flags, f"the replay command names {command.group(2)!r}")
    shot = os.path.join(args.work, "replayed.png")
    dump_path = os.path.join(args.work, "replayed.json")
    with open(os.path.join(args.work, "replay.rig"), "w") as file:
        file.write(script + f"shot {shot}\ndump {dump_path}\n")
    replay = subprocess.run([args.rig, "--script", file.name, "--time", command.group(1), "--",
                             *flags], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check(replay.returncode == 100, f"the replay ended with status {replay.returncode}: "
                                    f"{replay.stderr.decode()}")
    expected = read_png(shot)
    differences = screen_rows(last, expected.height).differences(expected)
    if differences:
        last.write_ppm(os.path.join(args.work, "last-window-frame.ppm"))
        raise AssertionError(f"{len(differences)} pixels of the last window frame differ from "
                             f"the replay's shot (first {differences[:5]})")
    with open(dump_path) as file:
        state = json.load(file)
    check(state["secret"][:len(secret)] == [state["palette"][i] for i in secret],
          f"the replay's secret {state['secret']} is not the one shown, {secret}")


def shows(x, window, picture, what, seconds=5):
    """Waits until the window shows `picture`; the capture at the end."""
    deadline = time.monotonic() + seconds
    while True:
        x.park_pointer()
        capture = x.capture(window)
        differences = capture.differences(picture)
        if not differences:
            return capture
        check(time.monotonic() < deadline,
              f"{what}: {len(differences)} pixels differ (first {differences[:5]})")
        time.sleep(0.1)


def continued_shows(args, x, picture, what):
    """Starts `kelvora --continue`, waits until its window shows `picture` and closes it;
    returns what it wrote on standard error."""
    continued = Child([args.kelvora, "--continue"], x.env)
    with continued:
        window = x.find_window("Kelvora")
        shows(x, window, picture, what)
        return close_ends_with_zero(args, x, window, continued)


def case_continue(args):
    require("Xvfb", "xdotool", "import", "convert")
    flags = ["-c6", "-v4"]
    with XServer() as x:
        kept = os.path.join(x.env["XDG_STATE_HOME"], "kelvora", "session")
        program, window, _, dump = start_kelvora(args, x, flags, "continue-options")
        with program:
            click(x, window, button(dump, "start_game_button"))
            enter(x, window, dump, 1, [0, 1])
            x.park_pointer()
            time.sleep(0.3)
            mid_line = x.capture(window)
            close_ends_with_zero(args, x, window, program)
        with open(kept) as file:
            check("\n# cut: screen " in file.read(), "the kept record does not say where it was cut")

        # An ordinary start says a game is kept, and keeps it while it plays.
        # Closed at the introduction, before the mouse reset, it cuts nothing: its own record
        # is not made until the game starts, and nothing is left beside the kept one.
        ordinary = Child([args.kelvora, *flags], x.env)
        state = os.path.dirname(kept)
        with ordinary:
            window = x.find_window("Kelvora")
            check(os.listdir(state) == ["session"],
                  f"the introduction has files beside the kept record: {os.listdir(state)}")
            errors = close_ends_with_zero(args, x, window, ordinary)
        check("a game that was cut is kept; kelvora --continue goes on with it" in errors,
              f"an ordinary start did not say a game is kept: {errors!r}")
        check(os.listdir(state) == ["session"],
              f"a run closed at the introduction left files: {os.listdir(state)}")

        resumed = Child([args.kelvora, "--continue"], x.env)
        with resumed:
            window = x.find_window("Kelvora")
            shows(x, window, mid_line, "the continued game is not where it was cut")
            # It plays on live: a third peg, then the dialog of "new game", and cut again.
            enter(x, window, dump, 1, [2])
            click(x, window, button(dump, "new_game_button"))
            time.sleep(0.3)
            x.park_pointer()
            in_dialog = x.capture(window)
            close_ends_with_zero(args, x, window, resumed)

        continued_shows(args, x, in_dialog, "the game continued twice is not in its dialog")

        # The kept record is a whole session: the rig replays it to the same picture.
        with open(kept) as file:
            script = file.read()
        start = re.search(r"^#   kelvora-rig --script FILE --time (\d+) -- ", script, re.M)
        shot = os.path.join(args.work, "continued.png")
        with open(os.path.join(args.work, "continued.rig"), "w") as file:
            file.write(script + f"shot {shot}\n")
        replay = subprocess.run([args.rig, "--script", file.name, "--time", start.group(1), "--",
                                 *flags], stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=60)
        check(replay.returncode == 100, f"the replay ended with {replay.returncode}: "
                                        f"{replay.stderr.decode()}")
        differences = screen_rows(in_dialog, 480).differences(read_png(shot))
        check(not differences, f"the rig's replay of the kept record differs in "
                               f"{len(differences)} pixels (first {differences[:5]})")

        # Cuts made on the rig, as its dump says the record would end: in the options phase
        # and after "line complete", each goes on at the rig's picture of the cut.
        start = [f"click {x} {y}" for x, y in [button(dump, "start_game_button")]] + ["wait 200"]
        line = [f"click {dump['palette_discs'][0]['x']} {dump['palette_discs'][0]['y']}",
                "wait 60", "click {} {}".format(*hole(dump, 1, 0)), "wait 60",
                "click {} {}".format(*button(dump, "line_complete_button")), "wait 300"]
        for name, lines in [("options", ["wait 100"]), ("rated", start + line)]:
            shot, cut = run_rig(args.rig, args.work, flags, "continue-" + name, lines)
            with open(kept, "w") as file:
                file.write("# A Kelvora session recorded by the desktop program. Replay it with\n"
                           f"#   kelvora-rig --script FILE --time 0 -- {' '.join(flags)}\n"
                           "# Every line is due when the one before has had its length, from "
                           "the mouse reset on.\n" + "".join(f"{line}\n" for line in lines) +
                           f"# cut: {cut['cut_digest']}\n# the end of the session\n")
            made = Child([args.kelvora, "--continue"], x.env)
            with made:
                window = x.find_window("Kelvora")
                expected = read_png(shot)
                deadline = time.monotonic() + 5
                while True:
                    x.park_pointer()
                    differences = screen_rows(x.capture(window), expected.height).differences(
                        expected)
                    if not differences:
                        break
                    check(time.monotonic() < deadline, f"cut {name}: {len(differences)} pixels "
                                                       f"differ from the rig's picture")
                    time.sleep(0.1)
                close_ends_with_zero(args, x, window, made)

        # Cut once the cheat's second is over, with no input since: it goes on at the picture
        # it was left at, that second played again on the way.
        program, window, _, dump = start_kelvora(args, x, flags, "continue-cheat")
        cheat = rig_dialog(args.rig, args.work, flags, "continue-cheat-dialog", dump,
                           "cheat_button")
        i_cheat = next(b for b in cheat["buttons"] if b["label"] == "I cheat!")
        with program:
            click(x, window, button(dump, "start_game_button"))
            click(x, window, button(dump, "cheat_button"))
            click(x, window, middle(i_cheat["outline"]))
            x.park_pointer()
            time.sleep(1.5)
            after_cheat = x.capture(window)
            close_ends_with_zero(args, x, window, program)
        errors = continued_shows(args, x, after_cheat,
                                 "the game cut after the cheat's second is not there")
        check("does not replay" not in errors, f"the game cut after the cheat's second was "
                                               f"refused: {errors!r}")

        # A damaged record: one line, and a new game starts at the introduction.
        with open(kept, "w") as file:
            file.write(script[:len(script) // 2])
        damaged = Child([args.kelvora, "--continue"], x.env)
        with damaged:
            damaged.expect("Kelvora V1.1")
            errors = close_ends_with_zero(args, x, x.find_window("Kelvora"), damaged)
        check("cannot be continued: it was cut short" in errors and "a new game starts" in errors,
              f"a damaged record was not refused in words: {errors!r}")
        check(not os.path.exists(kept), "a record that cannot be continued is still kept")
def case_keys(args):
    require("Xvfb", "xdotool", "import", "convert")
    recorded = os.path.join(args.work, "session.rig")
    pressed = []

    def press(x, window, names):
        for name in names.split():
            key(x, window, name)
            pressed.append(name)
            time.sleep(0.1)

    with XServer() as x:
        x.env["KELVORA_RECORD"] = recorded
        flags = ["-c6", "-v4"]
        program, window, options_phase, dump = start_kelvora(args, x, flags, "keys-options")
        with program:
            palette = [screen_pixel(options_phase, d["x"], d["y"]) for d in dump["palette_discs"]]
            # Tab moves our cursor onto the second radio circle, with the real pointer away.
            press(x, window, "Tab")
            time.sleep(0.2)
            moved = x.capture(window).differences(options_phase)
            check(moved, "Tab drew no cursor")
            _, rig_tab = run_rig_keys(args, flags, "keys-tab", ["key tab"])
            at = rig_tab["pointer"]
            far = [(px, py) for px, py in moved
                   if not (2 * at["x"] - 4 <= px < 2 * at["x"] + 40 and
                           2 * at["y"] - 4 <= py < 2 * at["y"] + 60)]
            check(not far, f"the picture changed away from the cursor at {at}: {far[:5]}")
            press(x, window, "shift+Tab")  # back on the first circle
            pressed.clear()  # the game's keys from here: the same on every host
            press(x, window, "Return")  # start the game
            time.sleep(0.3)
            press(x, window, "c")
            time.sleep(0.3)
            press(x, window, "i")
            secret = read_secret(args, x, window, dump, palette)
            time.sleep(1.2)
            # From the cheat button the dialog left the focus on, back to the first hole.
            press(x, window, "Left")
            for line in (secret[1:] + secret[:1], secret):
                for column, index in enumerate(line):
                    press(x, window, f"{index + 1} space" + (" Right" if column < 3 else ""))
                press(x, window, "Return")
                time.sleep(0.3)
            time.sleep(2.0)  # the win tune
            x.move(window, 5, 5)  # a real motion: our cursor follows the real pointer again
            x.park_pointer()
            time.sleep(0.3)
            last = x.capture(window)
            expect_rating(last, dump, 1, (255, 255, 255), "four white")
            expect_rating(last, dump, 2, (0, 0, 0), "four black")
            close_ends_with_zero(args, x, window, program)
    print(f"keys for the won game in the window: {len(pressed) + 1} (the introduction's Return "
          f"given on standard input, then {' '.join(pressed)}; the window closed, not exited)")
    expect_replay(args, recorded, flags, last, secret)


def run_rig_keys(args, flags, name, lines):
    """The rig's shot and dump after the introduction's Return and `lines`."""
    script = os.path.join(args.work, name + ".rig")
    shot = os.path.join(args.work, name + ".png")
    dump = os.path.join(args.work, name + ".json")
    with open(script, "w") as file:
        file.write("".join(f"{line}\n" for line in
                           ["key return", "wait 10", *lines, "wait 10", f"shot {shot}",
                            f"dump {dump}"]))
    run = subprocess.run([args.rig, "--script", script, "--", *flags], stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=30)
    check(run.returncode == 100, f"the rig ended with status {run.returncode}: {run.stderr}")
    with open(dump) as file:
        return shot, json.load(file)


def rig_sounds(tones):
    """(start, length) in ms of each sound of a tone log: from a tone out of silence to the
    silence after it."""
    found, start = [], None
    for line in tones.splitlines():
        ms, hz = line.split()
        ms, hz = int(ms), float(hz)
        if hz > 0 and start is None:
            start = ms
        elif hz == 0 and start is not None:
            found.append((start, ms - start))
            start = None
    return found


def case_replay(args):
    require("Xvfb", "xdotool", "import", "convert")
    flags = ["-c6", "-v4"]
    _, options = rig_start(args.rig, args.work, flags, "replay-options")
    start = [f"click {x} {y}" for x, y in [button(options, "start_game_button")]] + ["wait 200"]
    _, started = run_rig(args.rig, args.work, flags, "replay-started", start)
    secret = [started["palette"].index(c) for c in started["secret"][:4]]
    lines = list(start)
    for column, index in enumerate(secret):
        disc = options["palette_discs"][index]
        lines += [f"click {disc['x']} {disc['y']}", "wait 60",
                  "click {} {}".format(*hole(options, 1, column)), "wait 60"]
    lines += ["click {} {}".format(*button(options, "line_complete_button")), "wait 2500"]
    recording = os.path.join(args.work, "recording.rig")
    with open(recording, "w") as file:
        file.write("# A Kelvora session recorded by the desktop program. Replay it with\n"
                   f"#   kelvora-rig --script FILE --time 0 -- {' '.join(flags)}\n"
                   "# Every line is due when the one before has had its length, from the mouse "
                   "reset on.\n" + "".join(line + "\n" for line in lines) +
                   "# the end of the session\n")

    shot = os.path.join(args.work, "replay-end.png")
    tones = os.path.join(args.work, "replay.tones")
    with open(os.path.join(args.work, "replay-shot.rig"), "w") as file:
        file.write(open(recording).read() + f"shot {shot}\n")
    replay = subprocess.run([args.rig, "--script", file.name, "--tones", tones, "--", *flags],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check(replay.returncode == 100, f"the rig's replay ended with {replay.returncode}")
    expected = read_png(shot)
    with open(tones) as file:
        expected_sounds = rig_sounds(file.read())

    with XServer() as x:
        # A game kept from another run is not the recording's: it stays after the replayed one.
        kept = os.path.join(x.env["XDG_STATE_HOME"], "kelvora", "session")
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        with open(kept, "w") as file:
            file.write("another game\n")
        sound = os.path.join(args.work, "replay.raw")
        env = dict(x.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound,
                   SDL_DISKAUDIODELAY="11")
        program = Child([args.kelvora, f"--replay={recording}"], env)
        with program:
            window = x.find_window("Kelvora")
            deadline = time.monotonic() + 15
            while True:
                x.park_pointer()
                capture = x.capture(window)
                differences = screen_rows(capture, expected.height).differences(expected)
                if not differences:
                    break
                check(time.monotonic() < deadline,
                      f"the window did not end on the rig's picture: {len(differences)} pixels "
                      f"differ (first {differences[:5]})")
                time.sleep(0.2)
            # The player takes over once the recording's last wait is out: it ends 2.5 s after
            # "line complete", whose won picture shows at once. "exit" ends the game with 4.
            time.sleep(3.0)
            click(x, window, button(options, "exit_button"))
            time.sleep(0.3)
            dismiss(x, window)  # the window that waits at the end
            status, errors = program.finish(20)
            check(status == 4, f"exit after the replayed win ended with {status}: {errors}")
        with open(kept) as file:
            check(file.read() == "another game\n", "the replay took the kept game away")

    played = speaker_wave.sounds(speaker_wave.read_samples(sound))
    rate = 48000
    lengths = [round((s["end"] - s["start"]) * 1000 / rate) for s in played]
    expected_lengths = [length for _, length in expected_sounds]
    # The beep's bursts and the tune, each as long as the rig's log has it.
    check(len(lengths) == len(expected_lengths) and
          all(abs(a - b) <= 2 for a, b in zip(lengths, expected_lengths)),
          f"the sounds last {lengths} ms, the rig's log says {expected_lengths}")


def main():
    cases = {"place": case_place, "fullscreen": case_fullscreen, "screenshot": case_screenshot,
             "icon": case_icon, "record": case_record, "continue": case_continue,
             "keys": case_keys, "replay": case_replay}
    return run_command_line(cases, ("--probe", "--drawicon") + PROGRAM_OPTIONS)


if __name__ == "__main__":
    sys.exit(main())
