#!/usr/bin/env python3
"""The keys a whole won game takes with the keyboard alone, on the rig, in the desktop window
and in the page, side by side in one run: four pegs of six colours, "cheat" read, line 1 the
secret turned by one place, line 2 the secret.

    bench/keyboard_game_keys.py --build build/release --web-site build/web/site

On the rig the game is played here, from the same keys; the window's and the page's counts
are the ones their keyboard games (tests/e2e/desktop_e2e.py keys, web/tests/keys.test.mjs)
print. The window's game ends with its close rather than "exit", for its record's replay.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAME = ["-c6", "-v4"]


def rig_run(rig, work, name, keys):
    """Runs the rig on the introduction's Return, then `keys`, a dump at the end; returns the
    status and the dump (None when the program ended)."""
    script = os.path.join(work, name + ".rig")
    dump = os.path.join(work, name + ".json")
    with open(script, "w") as file:
        file.write("".join(f"key {k}\nwait 100\n" for k in ["return", *keys]))
        file.write("wait 3000\n" if keys[-1:] == ["e"] else f"dump {dump}\n")
    run = subprocess.run([rig, "--script", script, "--", *GAME], stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=60)
    if not os.path.exists(dump):
        return run.returncode, None
    with open(dump) as file:
        return run.returncode, json.load(file)


def rig_keys(rig, work):
    status, dump = rig_run(rig, work, "started", ["return"])
    if status != 100:
        sys.exit(f"the rig's start ended with status {status}")
    palette = dump["palette"]
    secret = [palette.index(c) for c in dump["secret"][: dump["column_count"]]]
    keys = ["return", "c", "i", "left"]
    for line in (secret[1:] + secret[:1], secret):
        for column, index in enumerate(line):
            keys += [str(index + 1), "space"] + (["right"] if column + 1 < len(line) else [])
        keys.append("return")
    keys.append("e")
    status, _ = rig_run(rig, work, "won", keys)
    if status != 4:
        sys.exit(f"the rig's keyboard game ended with status {status}, not 4 (won)")
    return len(keys) + 1


def printed_count(command, env, pattern):
    run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600,
                         cwd=REPO)
    found = re.search(pattern, run.stdout)
    if run.returncode != 0 or not found:
        sys.exit(f"{' '.join(command[:3])} ended with {run.returncode}:\n{run.stdout[-2000:]}"
                 f"\n{run.stderr[-2000:]}")
    return int(found.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(REPO, "build", "release"))
    parser.add_argument("--web-site", default=os.path.join(REPO, "build", "web", "site"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rig = os.path.join(build, "kelvora-rig")
    with tempfile.TemporaryDirectory() as work:
        on_rig = rig_keys(rig, work)
        in_window = printed_count(
            [sys.executable, "tests/e2e/desktop_e2e.py", "keys",
             "--probe", os.path.join(build, "tests/e2e/kelvora_sdl_probe"),
             "--kelvora", os.path.join(build, "kelvora"), "--rig", rig,
             "--close-request", os.path.join(build, "tests/e2e/kelvora_close_request"),
             "--drawicon", os.path.join(build, "tools/icon/drawicon"), "--work", work],
            dict(os.environ), r"keys for the won game in the window: (\d+)")
        in_page = printed_count(
            ["node", "--test", "--test-name-pattern=a whole game", "web/tests/keys.test.mjs"],
            dict(os.environ, KELVORA_RIG=rig, KELVORA_SITE=os.path.abspath(args.web_site)),
            r"keys for the won game in the page: (\d+)")
    print("keys for a whole won game (4 pegs, 6 colours, with cheat), the introduction's "
          "Return included:")
    print(f"  rig                    {on_rig}")
    print(f"  desktop window         {in_window} (closed at the end instead of \"exit\": one "
          "key fewer)")
    print(f"  page                   {in_page} (the key that starts the program too)")


if __name__ == "__main__":
    main()
