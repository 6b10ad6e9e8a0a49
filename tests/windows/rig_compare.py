#!/usr/bin/env python3
"""The Windows rig against the native one: the same scripts give the same bytes.

    rig_compare.py --native RIG --windows RIG --work DIR

Each case runs both rigs on one script, in folders of their own, with the same calendar time
and standard input; their exit statuses, standard output and error, and every file they write
(shots, dumps, the tone log) must be byte for byte the same. Where the script clicks, it takes
the places from the native rig's dump of the same start (tests/e2e/rig_places.py). The cases:
the options phase at both screen sizes, every dialog a command opens, "cheat", whole games
won and lost at both screen sizes, the introduction typed and given on standard input, a shot
and a dump written twice under names beyond ASCII (the second replacing the first), the
script, tone log, sentences and a program word named beyond ASCII on the command line, and the
scripts of tests/runs.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # leave no cache in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from rig_places import button, hole, middle, run_rig  # noqa: E402

RUNS = os.path.join(HERE, "..", "runs")
TIME = "700000000"  # the calendar time both rigs tell the program: the same secrets
POOL = ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1))


def run(rig, folder, flags, lines, stdin, inside=""):
    """Status, output, error and {name: bytes} of every file the run left in its folder; the
    script and the tone log are in its subfolder `inside` when one is named (then the
    sentences are written there too)."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, inside))
    with open(os.path.join(folder, inside, "script.rig"), "w", encoding="utf-8") as file:
        file.write("".join(line + "\n" for line in lines))
    logs = ["--script", os.path.join(inside, "script.rig"), "--tones",
            os.path.join(inside, "tones.txt")]
    if inside:
        logs += ["--say", os.path.join(inside, "said.txt")]
    run = subprocess.run([*rig, *logs, "--time", TIME, "--", *flags], cwd=folder, input=stdin,
                         capture_output=True, timeout=60)
    files = {}
    for root, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            with open(os.path.join(root, name), "rb") as file:
                files[os.path.relpath(os.path.join(root, name), folder)] = file.read()
    return run.returncode, run.stdout, run.stderr, files


def compare(args, name, flags, lines, stdin=b"", status=None, inside=""):
    """Runs both rigs, each case on a thread of its own (a Windows program's start is slow);
    returns the future of the problems found."""
    return POOL.submit(compare_now, args, name, flags, lines, stdin, status, inside)


def compare_now(args, name, flags, lines, stdin, status, inside):
    native = run([args.native], os.path.join(args.work, name, "native"), flags, lines, stdin,
                 inside)
    windows = run(args.windows, os.path.join(args.work, name, "windows"), flags, lines, stdin,
                  inside)
    problems = []
    if status is not None and native[0] != status:
        problems.append(f"the native rig ended with {native[0]}, not {status}: {native[2]!r}")
    for what, a, b in zip(("status", "standard output", "standard error"), native, windows):
        if a != b:
            problems.append(f"{what}: native {a!r:.200} / windows {b!r:.200}")
    for file in sorted(set(native[3]) | set(windows[3])):
        if native[3].get(file) != windows[3].get(file):
            problems.append(f"{file} differs ({len(native[3].get(file, b''))} / "
                            f"{len(windows[3].get(file, b''))} bytes)")
    shots = sum(file.endswith(".png") for file in native[3])
    print(f"{name}: status {native[0]}, {shots} shots, {len(native[3])} files: "
          + ("same" if not problems else "DIFFERENT"), flush=True)
    return [f"{name}: {problem}" for problem in problems]


def places(args, flags, name, lines=()):
    """The native rig's dump after `lines` (the options phase when there are none)."""
    return run_rig(args.native, os.path.join(args.work, "places"), flags, name,
                   [*lines, "wait 10"])[1]


def clicks(*points):
    return [f"click {x} {y}\nwait 60" for x, y in points]


def take(name):
    return [f"shot {name}.png", f"dump {name}.json"]


def enter(dump, line, colours):
    """Picks each colour by its disc and puts it in the line's next hole."""
    discs = {disc["color"]: (disc["x"], disc["y"]) for disc in dump["palette_discs"]}
    return [step for column, colour in enumerate(colours)
            for step in clicks(discs[colour], hole(dump, line, column))]


def game(args, flags, won):
    """A whole game: won on line 2 (line 1 the secret turned by one place), or lost by filling
    every line with the first colour; then "exit"."""
    begin = clicks(button(places(args, flags, "start" + "".join(flags)), "start_game_button"))
    dump = secret_dump(args, flags, begin)
    colours = dump["secret"][:dump["column_count"]]
    lines = list(begin)
    complete = clicks(button(dump, "line_complete_button"))
    if won:
        lines += enter(dump, 1, colours[1:] + colours[:1]) + complete + take("line-1")
        lines += enter(dump, 2, colours) + complete + ["wait 2000"] + take("won")
    else:
        for line in range(1, dump["line_count"] + 1):
            lines += enter(dump, line, [dump["palette"][0]] * len(colours)) + complete
        lines += ["wait 2000"] + take("lost")
    return lines + ["click {} {}".format(*button(dump, "exit_button"))]


def secret_dump(args, flags, lines):
    """The native rig's dump after `lines`, at the calendar time of the compared runs: the
    secret they will play against."""
    folder = os.path.join(args.work, "places", "secret")
    status, _, err, files = run([args.native], folder, flags, [*lines, "wait 10", "dump d.json"],
                                b"")
    if status != 100:
        raise AssertionError(f"the rig ended with {status}: {err!r}")
    return json.loads(files["d.json"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True, nargs="+")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    # Each rig runs in a folder of its own.
    args.native = os.path.abspath(args.native)
    args.windows = [os.path.abspath(args.windows[0]), *args.windows[1:]]
    args.work = os.path.abspath(args.work)
    os.makedirs(args.work, exist_ok=True)
    futures = []
    for flags in ([], ["-e"]):
        size = "ega" if flags else "vga"
        dump = places(args, flags, "options" + size)
        futures.append(compare(args, f"options-phase-{size}", flags,
                               ["wait 10", *take("options")], status=100))
        first_line = clicks(button(dump, "start_game_button"))
        for command in ("line_complete_button", "erase_line_button", "new_game_button",
                        "end_game_button", "cheat_button"):
            futures.append(compare(args, f"dialog-{command}-{size}", flags,
                                   first_line + clicks(button(dump, command)) + take("dialog"),
                                   status=100))
        opened = places(args, flags, "cheat" + size,
                        first_line + clicks(button(dump, "cheat_button")))
        i_cheat = next(b for b in opened["dialog"]["buttons"] if b["label"] == "I cheat!")
        futures.append(compare(args, f"cheat-{size}", flags,
                               first_line + clicks(button(dump, "cheat_button"),
                                                   middle(i_cheat["outline"]))
                               + ["wait 300", *take("shown"), "wait 1000", *take("hidden")],
                               status=100))
        futures.append(compare(args, f"won-{size}", flags, game(args, flags, True), status=4))
        lost = ["-h8", *flags]
        futures.append(compare(args, f"lost-{size}", lost, game(args, lost, False), status=0))
    futures.append(compare(args, "intro-typed", [],
                           ["type kelvra -h9", "key backspace", "shot typed.png", "key return",
                            "wait 10", *take("after")], status=100))
    futures.append(compare(args, "intro-stdin", [], ["wait 10", *take("after")],
                           stdin=b"a line\n", status=100))
    beyond_ascii = "J\u00f6s\u00e9 \u65e5\u672c"
    futures.append(compare(args, "names-beyond-ascii", [],
                           ["wait 10", *take(beyond_ascii), "type k", *take(beyond_ascii)],
                           status=100))
    # The command line's own paths and words beyond ASCII: the script, the tone log and the
    # sentences in a folder of such a name, and a host word the program refuses by its name.
    futures.append(compare(args, "command-line-beyond-ascii", ["--symbols", "--" + beyond_ascii],
                           ["wait 10", *take("options"), "type k"], status=100,
                           inside=beyond_ascii))
    for script in sorted(f for f in os.listdir(RUNS) if f.endswith(".rig")):
        with open(os.path.join(RUNS, script)) as file:
            futures.append(compare(args, "runs-" + script, [], file.read().splitlines()))
    problems = [problem for future in futures for problem in future.result()]
    for problem in problems:
        print("FAILED: " + problem)
    print("passed" if not problems else f"{len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
