#!/usr/bin/env python3
"""The desktop program's speech, in a real X server, against a speech server of the test's own
(ssip_server.py) on a Unix socket that SPEECHD_ADDRESS names: a whole game won with keys alone
(xdotool key), recorded, with `kelvora --speech`.

    speech_e2e.py CASE --kelvora PATH --rig PATH --close-request PATH --work DIR

Cases, one row of SERVERS each:
  game     every sentence arrives, in order, and they are exactly what `kelvora-rig --say`
           writes replaying the game's record (the same calendar, so the same secret)
  dies     the server goes away mid-game: the sentences until then arrive, as the rig has
           them; speech stops with one line on standard error, and the game is won
  garbage  the server answers the first sentence with garbage: speech stops with one line,
           and the game is won
"""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kelvora_e2e import expect_rating, read_secret, screen_pixel  # noqa: E402
from kelvora_e2e import start as start_kelvora  # noqa: E402
from sdl_host_e2e import check, close_ends_with_zero  # noqa: E402
from ssip_server import SsipServer  # noqa: E402
from x_session import PROGRAM_OPTIONS, XServer, require, run_command_line  # noqa: E402

FLAGS = ["-c6", "-v4"]
STEP_MS = 20  # the length of a mouse or key line in a rig script
DIES_AFTER = 20  # sentences: past the options phase, before the first line is rated

STOPPED = "Kelvora: speech stopped: the speech server did not take a sentence"

# What the server does, how many of the rig's sentences it must have been told (None: all),
# and the lines about speech on the program's standard error.
SERVERS = {
    "game": ({}, None, []),
    "dies": ({"die_after": DIES_AFTER}, DIES_AFTER, [STOPPED]),
    "garbage": ({"garbage": True}, 0, [STOPPED]),
}


class Keys:
    """Presses keys in the window, keeping each key's rig name and when it was pressed."""

    def __init__(self, x, window):
        self.x, self.window, self.pressed = x, window, []

    def press(self, names):
        for name in names.split():
            self.x.tool("xdotool", "key", "--window", self.window, name)
            self.pressed.append((name.lower(), time.monotonic()))
            time.sleep(0.1)


def keys_game(args, x):
    """A game won by keys in the window, the secret read from "cheat": returns the program's
    standard error once the window is closed, and the keys pressed."""
    program, window, options_phase, dump = start_kelvora(args, x, ["--speech", *FLAGS],
                                                         "speech-options")
    with program:
        palette = [screen_pixel(options_phase, d["x"], d["y"]) for d in dump["palette_discs"]]
        keys = Keys(x, window)
        press = keys.press
        press("Tab Tab Return c i")
        secret = read_secret(args, x, window, dump, palette)
        time.sleep(1.2)
        press("Left")
        for line in (secret[1:] + secret[:1], secret):
            for column, index in enumerate(line):
                press(f"{index + 1} space" + (" Right" if column < 3 else ""))
            press("Return")
            time.sleep(0.3)
        time.sleep(2.0)  # the win tune
        x.park_pointer()
        time.sleep(0.3)
        last = x.capture(window)
        expect_rating(last, dump, 1, (255, 255, 255), "four white")
        expect_rating(last, dump, 2, (0, 0, 0), "four black")
        # Closing ends the program with its speech: the sentences are all sent by then.
        subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
        status, errors = program.finish()
        check(status == 0, f"a close request ended the run with status {status}: {errors}")
        return errors, keys.pressed


def rig_sentences(args, recorded, pressed):
    """What the rig says of the same keys game, one sentence a line: the keys at the times the
    window had them, the one that started the game ("return") when the record has its click
    released, and the calendar the record names, so the secret is drawn in the same second.
    The introduction is answered with Return at once, as standard input does in the window."""
    with open(recorded) as file:
        record = file.read()
    command = re.search(r"^#   kelvora-rig --script FILE --time (\d+) -- (.*)$", record, re.M)
    check(command is not None, f"no replay command at the top of the record:\n{record[:400]}")
    # The record's lines are due one after another, each mouse line lasting a step; the game
    # starts, and its secret is drawn, as the release of the first click is handed in.
    started, due = None, 0
    for line in record.splitlines():
        if line.startswith("wait "):
            due += int(line.split()[1])
        elif line.split()[:1] in (["move"], ["press"], ["release"]):
            if line.startswith("release") and started is None:
                started = due
            due += STEP_MS
    check(started is not None, f"no click in the record:\n{record[:400]}")
    start_at = next(at for name, at in pressed if name == "return")
    lines, now = ["key return"], STEP_MS
    for name, at in pressed:
        due = started + round((at - start_at) * 1000)
        check(due >= now, f"the key {name} would come before the mouse reset in the rig")
        lines += [f"wait {due - now}", f"key {name}"]
        now = due + STEP_MS
    lines.append("wait 3000")  # the win tune, then the end display waits
    script = os.path.join(args.work, "keys.rig")
    with open(script, "w") as file:
        file.write("".join(line + "\n" for line in lines))
    said = os.path.join(args.work, "rig.say")
    replay = subprocess.run([args.rig, "--script", script, "--time", command.group(1),
                             "--say", said, "--", *command.group(2).split()],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check(replay.returncode == 100, f"the replay ended with status {replay.returncode}: "
                                    f"{replay.stderr.decode()}")
    with open(said) as file:
        return file.read().splitlines()


def run_case(args, name):
    require("Xvfb", "xdotool", "import", "convert")
    behaviour, told, lines = SERVERS[name]
    recorded = os.path.join(args.work, "session.rig")
    with XServer() as x, SsipServer(args.work, **behaviour) as server:
        x.env["KELVORA_RECORD"] = recorded
        x.env["SPEECHD_ADDRESS"] = server.address
        errors, pressed = keys_game(args, x)
        spoken = list(server.sentences)
    expected = rig_sentences(args, recorded, pressed)
    # A whole game: the focus said as the keys moved it, through to the won display.
    for sentence in ("choice: colors may occure more than once, not selected", "...that's it!"):
        check(sentence in expected, f"the rig did not say {sentence!r}: {expected}")
    if told is not None:
        expected = expected[:told]
    if spoken != expected:
        first = next((i for i, (a, b) in enumerate(zip(spoken, expected)) if a != b),
                     min(len(spoken), len(expected)))
        raise AssertionError(
            f"the server was told {len(spoken)} sentences, the rig says {len(expected)}; they "
            f"part at {first + 1}: told {spoken[first:first + 3]}, rig {expected[first:first + 3]}")
    speech_lines = [line for line in errors.splitlines() if "speech" in line]
    check(speech_lines == lines, f"the lines about speech are {speech_lines}, not {lines}")


def main():
    cases = {name: (lambda args, name=name: run_case(args, name)) for name in SERVERS}
    return run_command_line(cases, PROGRAM_OPTIONS)


if __name__ == "__main__":
    sys.exit(main())
