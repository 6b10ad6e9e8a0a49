"""Where things are on the screen, from the rig's dump of the same start.

The desktop runs click and look only where the program itself puts things: the rig runs the
same start headless and dumps the places it computes (lines, holes, palette discs, buttons,
the secret's places during "cheat", an open dialog box).
"""

import json
import os
import subprocess


def middle(rect):
    return (rect["left"] + rect["right"]) // 2, (rect["top"] + rect["bottom"]) // 2


def button(dump, name):
    """The middle of a panel button, by its name in the dump."""
    return middle(dump[name])


def hole(dump, line, column):
    """The centre of a hole: line from 1, column from 0."""
    return dump["guess_x"][column], dump["line_y"][line - 1]


def run_rig(rig, work, flags, name, lines):
    """Runs the rig on a script of `lines` followed by a shot and a dump; returns the PNG's
    path and the dump. The rig must end with 100: the script used up while the game waits."""
    script = os.path.join(work, name + ".rig")
    shot = os.path.join(work, name + ".png")
    dump = os.path.join(work, name + ".json")
    os.makedirs(work, exist_ok=True)
    with open(script, "w") as file:
        file.write("".join(line + "\n" for line in [*lines, f"shot {shot}", f"dump {dump}"]))
    run = subprocess.run([rig, "--script", script, "--", *flags], stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=30)
    if run.returncode != 100:
        raise AssertionError(f"the rig ended with status {run.returncode}: {run.stderr}")
    with open(dump) as file:
        return shot, json.load(file)


def rig_start(rig, work, flags, name):
    """The rig's shot and dump of the options phase: the first wait for input."""
    return run_rig(rig, work, flags, name, ["wait 10"])


def rig_dialog(rig, work, flags, name, dump, command):
    """The dialog that a command button opens during the first line, as the rig dumps it."""
    clicks = [button(dump, "start_game_button"), button(dump, command)]
    _, opened = run_rig(rig, work, flags, name, [f"click {x} {y}\nwait 100" for x, y in clicks])
    if opened["dialog"] is None:
        raise AssertionError(f"{command} opened no dialog on the rig")
    return opened["dialog"]
