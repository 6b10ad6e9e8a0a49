#!/usr/bin/env python3
"""Figures of continuing a cut game, in a private X server: a -h30 -v8 -c10 game cut on line 29
(28 lines rated, four pegs of the 29th placed), made on the rig as a kept record.

    bench/continue_figures.py --kelvora BUILD/kelvora --rig BUILD/kelvora-rig [--starts 5]

Prints the time from exec to the first present's return of an ordinary start (the
introduction) and of `kelvora --continue` (the board caught up), median and best of --starts
runs taken in turns; the rig's replay of the same record; and the record's size.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
from desktop_figures import start_time  # noqa: E402  (puts tests/e2e on the path)
from rig_places import button, hole, rig_start, run_rig  # noqa: E402
from x_session import XServer, require  # noqa: E402

FLAGS = ["-h30", "-v8", "-c10"]
HEADER = ("# A Kelvora session recorded by the desktop program. Replay it with\n"
          "#   kelvora-rig --script FILE --time 0 -- {flags}\n"
          "# Every line is due when the one before has had its length, from the mouse reset on.\n")


def click(at):
    return [f"click {at[0]} {at[1]}", "wait 80"]


def cut_game(rig, work):
    """The script of the cut game and the digest a record cut there ends with."""
    _, options = rig_start(rig, work, FLAGS, "continue-options")
    lines = click(button(options, "start_game_button"))
    _, started = run_rig(rig, work, FLAGS, "continue-started", lines)
    secret = [started["palette"].index(c) for c in started["secret"][:8]]
    wrong = secret[1:] + secret[:1]  # every colour, none in its place: never solved
    for line in range(1, 30):
        for column, index in enumerate(wrong if line < 29 else wrong[:4]):
            disc = options["palette_discs"][index]
            lines += click((disc["x"], disc["y"])) + click(hole(options, line, column))
        if line < 29:
            lines += click(button(options, "line_complete_button"))
    _, cut = run_rig(rig, work, FLAGS, "continue-cut", lines)
    if cut["current_line"] != 29:
        sys.exit(f"the cut game stands on line {cut['current_line']}, not 29")
    return "".join(line + "\n" for line in lines), cut["cut_digest"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvora", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--starts", type=int, default=5)
    args = parser.parse_args()
    require("Xvfb")
    work = tempfile.mkdtemp(prefix="kelvora-continue-")
    script, digest = cut_game(args.rig, work)
    record = (HEADER.format(flags=" ".join(FLAGS)) + script + f"# cut: {digest}\n"
              "# the end of the session\n")

    replay = os.path.join(work, "replay.rig")
    with open(replay, "w") as file:
        file.write(record)
    began = time.monotonic()
    subprocess.run([args.rig, "--script", replay, "--", *FLAGS], stdin=subprocess.DEVNULL,
                   capture_output=True, check=False)
    rig_seconds = time.monotonic() - began

    ordinary, continued = [], []
    with XServer() as x:
        kept = os.path.join(x.env["XDG_STATE_HOME"], "kelvora", "session")
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        log = os.path.join(work, "present.log")
        # Once beforehand: the record is continued, not refused.
        with open(kept, "w") as file:
            file.write(record)
        check = subprocess.Popen([args.kelvora, "--continue"], env=x.env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
        time.sleep(2)
        check.terminate()
        errors = check.communicate(timeout=10)[1]
        if "a new game starts" in errors:
            sys.exit(f"the record was not continued: {errors}")
        for _ in range(args.starts):
            if os.path.exists(kept):
                os.remove(kept)
            ordinary.append(start_time([args.kelvora, *FLAGS], x.env, log))
            with open(kept, "w") as file:
                file.write(record)
            continued.append(start_time([args.kelvora, "--continue"], x.env, log))

    def ms(values):
        return f"median {statistics.median(values) * 1000:.1f} ms, best {min(values) * 1000:.1f} ms"

    steps = sum(1 for line in script.splitlines() if line.startswith("click"))
    print(f"exec to first present, ordinary start (the introduction): {ms(ordinary)}")
    print(f"exec to first present, --continue at line 29 of {' '.join(FLAGS)}: {ms(continued)}")
    print(f"the rig's replay of the same record: {rig_seconds * 1000:.1f} ms")
    print(f"the record: {len(record.encode())} bytes, {steps} clicks")


if __name__ == "__main__":
    main()
