#!/usr/bin/env python3
"""The Windows program's own files and its installer, under Wine on a private X server.

    windows_e2e.py CASE --kelvora PATH --rig PATH --close-request PATH --work DIR
                        [--installer PATH] [--probe PATH]

Cases:
  files      F12 saves the introduction as a PNG in the user's Pictures folder of the Wine
             prefix, standard error naming it; the window's size and place are kept in the
             prefix's roaming application-data folder (Kelvora\\window), written whole, and the
             next run opens the window there; the folders are left as they were
  sound      the probe's beep and win tune through SDL's disk driver at its own pace: the
             beep's seven bursts of 5 ms, each half-cycle whole, as the native program renders
             them; the win tune in one piece with no half-cycle cut short (SDL's disk driver
             paced slower with SDL_DISKAUDIODELAY writes no file under Wine here)
  folders    with the user's folders named beyond ASCII (a prefix of the test's own, its known
             folders set in its registry), a game cut at the options phase is kept in the local
             application-data folder under its own name, F2's setting and the window's place
             in the roaming one, F12's picture in Pictures, and no other folder is made; the
             next start says a game is kept
  words      a path beyond ASCII in the environment and on the command line: KELVORA_RECORD
             and KELVORA_PRESENT_LOG naming files in a folder of such a name, which the run
             writes there; then --replay=FILE plays that record
  installer  the installer, run silently (/S), puts the program, its notices and licences and
             an uninstaller in the user's programs folder and a Start menu entry; the entry's
             target starts the game, whose window closes with status 0; the uninstaller takes
             away everything, the program's settings too, and the player's pictures stay

WINEPREFIX names the prefix, which scripts/windows makes afresh for every run (the folders
case makes one of its own beside it, so that the other tests see the user's folders as
they are).
"""

import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e")
sys.path.insert(0, E2E)
from desktop_e2e import INTRO_CURSOR, expect_text_screen, key, wait_for  # noqa: E402
from kelvora_e2e import read_png, start as start_kelvora  # noqa: E402
from kelvora_text_e2e import GOLDEN, wait_for_text_screen  # noqa: E402
from sdl_host_e2e import (SAMPLE_RATE, check, check_bursts, check_half_cycles,  # noqa: E402
                          record)
from x_session import PROGRAM_OPTIONS, Child, XServer, require, run_case  # noqa: E402

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                        "windows", "wine-run")


def user_folder():
    """The prefix's folder of the user Wine runs as (drive_c/users/NAME)."""
    users = [path for path in glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c",
                                                     "users", "*"))
             if os.path.basename(path) != "Public"]
    check(len(users) == 1, f"the prefix has users {users}")
    return users[0]


def windows_path(unix):
    """The Windows name of a file of the prefix, as the program names it (with '/')."""
    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    return "C:/" + os.path.relpath(unix, drive_c).replace(os.sep, "/")


def start_on_the_introduction(args, x, command, env=None):
    program = Child(command, env or x.env, stdin=subprocess.DEVNULL)
    window = x.find_window("Kelvora")
    # Wine may show the window before it takes its size.
    deadline = time.monotonic() + 5
    while (size := x.window_size(window)) != (1280, 960):
        check(time.monotonic() < deadline, f"the window is {size[0]} x {size[1]}, not 1280 x 960")
        time.sleep(0.05)
    x.park_pointer()
    intro = read_png(os.path.join(GOLDEN, "intro-text-screen.png"))
    wait_for_text_screen(args, x, window, intro, INTRO_CURSOR, "intro")
    return program, window, intro


def close(args, x, window, program):
    subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)
    status, errors = program.finish(20)
    check(status == 0, f"closing the window ended the run with status {status}: {errors}")
    return errors


def case_files(args):
    require("Xvfb", "xdotool", "import", "convert")
    pictures = os.path.join(user_folder(), "Pictures")
    place = os.path.join(user_folder(), "AppData", "Roaming", "Kelvora", "window")
    try:
        files_kept(args, pictures, place)
    finally:
        # Every run of the program in the prefix reads the folder: it is left as it was.
        for made in [place, *glob.glob(os.path.join(pictures, "kelvora-*.png"))]:
            if os.path.exists(made):
                os.remove(made)


def files_kept(args, pictures, place):
    for old in [place, *glob.glob(os.path.join(pictures, "kelvora-*.png"))]:
        if os.path.exists(old):
            os.remove(old)
    # No window manager: the program's window is placed and sized as it asks.
    with XServer() as x:
        program, window, intro = start_on_the_introduction(args, x, [args.kelvora])
        with program:
            key(x, window, "F12")
            wait_for("the screenshot", lambda: glob.glob(os.path.join(pictures, "*.png")))
            # Resized by another program; a move by another program is not seen by Wine when
            # no window manager runs, so the place kept is the one Wine gave the window.
            x.tool("xdotool", "windowsize", window, "800", "600")
            wait_for("the resize", lambda: x.window_geometry(window)[2:] == (800, 600))
            time.sleep(0.3)
            errors = close(args, x, window, program)
        names = sorted(os.listdir(pictures))
        check(len(names) == 1 and re.fullmatch(r"kelvora-\d{4}-\d\d-\d\d-\d{6}\.png", names[0]),
              f"the Pictures folder holds {names}")
        said = re.findall(r"^Kelvora: the screen is saved as (.*)$", errors, re.M)
        check(said == [windows_path(os.path.join(pictures, names[0]))],
              f"standard error said {errors!r}")
        shot = read_png(os.path.join(pictures, names[0]))
        check((shot.width, shot.height) == (1280, 960), f"the picture is {shot.width} x "
              f"{shot.height}, not the window's 1280 x 960")
        expect_text_screen(shot, intro, INTRO_CURSOR, "the introduction")

        with open(place, "rb") as file:
            kept = file.read()
        held = re.fullmatch(rb"width 800\nheight 600\nx (-?\d+)\ny (-?\d+)\nfullscreen no\n", kept)
        check(held, f"the window's file holds {kept!r}")
        first = (int(held.group(1)), int(held.group(2)), 800, 600)
        check(os.listdir(os.path.dirname(place)) == ["window"],
              f"beside the window's file: {os.listdir(os.path.dirname(place))}")
        comes_back_at(args, x, first)
        # A place of the file's own, as a player's earlier run left it.
        with open(place, "wb") as file:
            file.write(b"width 700\nheight 525\nx 120\ny 80\nfullscreen no\n")
        comes_back_at(args, x, (120, 80, 700, 525))


def comes_back_at(args, x, geometry):
    program = Child([args.kelvora], x.env, stdin=subprocess.DEVNULL)
    with program:
        window = x.find_window("Kelvora")
        deadline = time.monotonic() + 5
        while (shown := x.window_geometry(window)) != geometry:
            check(time.monotonic() < deadline, f"the window opened at {shown}, not {geometry}")
            time.sleep(0.05)
        close(args, x, window, program)


# A user folder with letters beyond ASCII, accented and Japanese, as many players have.
BEYOND_ASCII = "J\u00f6s\u00e9 \u65e5\u672c"
# The known folders the program's folders come from, by their names in the registry.
KNOWN_FOLDERS = {"Local AppData": "Local", "AppData": "Roaming", "My Pictures": "Pictures"}


def set_known_folders(args, x, base):
    """Points the prefix's local and roaming application-data and Pictures folders into
    `base`, made empty: through a registry file in UTF-16, which names them whatever the
    locale."""
    lines = ["Windows Registry Editor Version 5.00", "",
             r"[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer"
             r"\User Shell Folders]"]
    for value, name in KNOWN_FOLDERS.items():
        os.makedirs(os.path.join(base, name))
        folder = windows_path(os.path.join(base, name)).replace("/", "\\\\")
        lines.append(f'"{value}"="{folder}"')
    registry = os.path.join(args.work, "folders.reg")
    with open(registry, "wb") as file:
        file.write(("\r\n".join(lines) + "\r\n").encode("utf-16"))
    run = subprocess.run([WINE_RUN, "reg", "import", "Z:" + registry.replace("/", "\\")],
                         env=x.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check(run.returncode == 0, f"reg import ended with {run.returncode}: {run.stderr!r}")


def case_folders(args):
    require("Xvfb", "xdotool", "import", "convert", "wineserver")
    # A prefix of this test's own, its server started before the first program and ended
    # with the test.
    os.environ["WINEPREFIX"] = os.path.join(args.work, "prefix")
    shutil.rmtree(os.environ["WINEPREFIX"], ignore_errors=True)
    os.makedirs(os.environ["WINEPREFIX"])
    quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
             "stderr": subprocess.DEVNULL}
    with XServer() as x:
        subprocess.run(["wineserver", "-p"], env=x.env, check=True, timeout=30, **quiet)
        try:
            subprocess.run([WINE_RUN, "wineboot", "--init"], env=x.env, check=True, timeout=120,
                           **quiet)
            base = os.path.join(user_folder(), BEYOND_ASCII)
            set_known_folders(args, x, base)
            folders_kept(args, x, base)
        finally:
            subprocess.run(["wineserver", "-k"], env=x.env, timeout=30, **quiet)


def folders_kept(args, x, base):
    local, roaming, pictures = (os.path.join(base, name) for name in KNOWN_FOLDERS.values())
    beside = sorted(os.listdir(user_folder()))
    program, window, _, _ = start_kelvora(args, x, [], "folders-options")
    with program:
        key(x, window, "F12")
        wait_for("the screenshot", lambda: glob.glob(os.path.join(pictures, "kelvora-*.png")))
        key(x, window, "F2")
        settings = os.path.join(roaming, "Kelvora", "settings")
        wait_for("the settings file", lambda: os.path.exists(settings))
        errors = close(args, x, window, program)
    check(sorted(os.listdir(user_folder())) == beside,
          f"the user's folder held {beside}, now {sorted(os.listdir(user_folder()))}")
    check(sorted(os.listdir(base)) == sorted(KNOWN_FOLDERS.values()),
          f"{base} holds {sorted(os.listdir(base))}")
    check(os.listdir(local) == ["Kelvora"] and os.listdir(os.path.join(local, "Kelvora")) ==
          ["session"], f"the local folder holds {list(os.walk(local))}: {errors!r}")
    with open(os.path.join(local, "Kelvora", "session"), encoding="utf-8") as file:
        check("\n# cut: screen " in file.read(), "the kept record does not say where it was cut")
    check(sorted(os.listdir(os.path.join(roaming, "Kelvora"))) == ["settings", "window"],
          f"the roaming folder holds {list(os.walk(roaming))}")
    with open(settings, encoding="utf-8") as file:
        check("symbols yes" in file.read(), "F2 was not kept in the settings file")
    names = os.listdir(pictures)
    said = re.findall(r"^Kelvora: the screen is saved as (.*)$", errors, re.M)
    check(len(names) == 1 and said == [windows_path(os.path.join(pictures, names[0]))],
          f"the Pictures folder holds {names}; standard error said {errors!r}")

    ordinary = Child([args.kelvora], x.env, stdin=subprocess.DEVNULL)
    with ordinary:
        errors = close(args, x, x.find_window("Kelvora"), ordinary)
    check("a game that was cut is kept; kelvora --continue goes on with it" in errors,
          f"the next start did not say a game is kept: {errors!r}")


def case_words(args):
    require("Xvfb", "xdotool", "import", "convert")
    folder = os.path.join(args.work, BEYOND_ASCII)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    record, log = os.path.join(folder, "session.rec"), os.path.join(folder, "presents.log")
    with XServer() as x:
        env = dict(x.env, KELVORA_RECORD=unix_file(record), KELVORA_PRESENT_LOG=unix_file(log))
        program, window, _ = start_on_the_introduction(args, x, [args.kelvora], env)
        with program:
            # The record begins with the options phase.
            key(x, window, "Return")
            wait_for("the record", lambda: os.path.exists(record) and os.path.getsize(record))
            errors = close(args, x, window, program)
        check(sorted(os.listdir(folder)) == ["presents.log", "session.rec"],
              f"{folder} holds {os.listdir(folder)}; standard error said {errors!r}")
        with open(record, encoding="utf-8") as file:
            recorded = file.read()
        check(recorded.startswith("# A Kelvora session recorded") and
              recorded.endswith("# the end of the session\n"), f"the record is {recorded!r}")
        check(os.path.getsize(log) > 0, "the present log is empty")

        replay = Child([args.kelvora, "--replay=" + unix_file(record)], x.env)
        with replay:
            errors = close(args, x, x.find_window("Kelvora"), replay)
        check("cannot be played" not in errors and "unknown option" not in errors,
              f"the replay's start said {errors!r}")


def unix_file(path):
    """A file outside the prefix by its Windows name (Wine's drive Z: is the root)."""
    return "Z:" + path.replace(os.sep, "/")


def case_sound(args):
    samples, found = record(args, "beep", "beep.raw")
    check_bursts(samples, found, "the beep")
    for burst in found:
        check_half_cycles(burst, "beep", "the beep")
    # The win tune in one piece, no half-cycle cut short. At the driver's own pace (6.7 % more
    # samples a second than real time) its later steps come up to some 60 ms late, as on Linux
    # (sdl_host_e2e.py sound).
    _, found = record(args, "win", "win.raw")
    check(len(found) == 1, f"the win tune has a gap: {len(found)} pieces")
    check_half_cycles(found[0], "win", "the win tune", slack_ms=100)
    length = (found[0]["end"] - found[0]["start"]) * 1000 / SAMPLE_RATE
    check(abs(length - 1785) <= 100, f"the win tune lasts {length:.2f} ms")


def shortcut_target(path):
    """The local path a shell link (.lnk) points to: its LinkInfo's local base path."""
    with open(path, "rb") as file:
        data = file.read()
    check(data[:4] == b"\x4c\0\0\0", f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & 1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    check(flags & 2, f"{path} has no link information")  # HasLinkInfo
    base = at + struct.unpack_from("<I", data, at + 16)[0]
    return data[base:data.index(b"\0", base)].decode("latin-1")


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def registry_has(key):
    run = subprocess.run([WINE_RUN, "reg", "query", key], capture_output=True, timeout=60)
    return run.returncode == 0


def case_installer(args):
    require("Xvfb", "xdotool", "import", "convert")
    user = user_folder()
    programs = os.path.join(user, "AppData", "Local", "Programs", "Kelvora")
    start_menu = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                              "Programs")
    settings = os.path.join(user, "AppData", "Roaming", "Kelvora")
    uninstall_key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvora"
    pictures = os.path.join(user, "Pictures")

    # The player's first run: no window's place kept by an earlier test.
    if os.path.exists(os.path.join(settings, "window")):
        os.remove(os.path.join(settings, "window"))
    install = subprocess.run([WINE_RUN, args.installer, "/S"], capture_output=True, timeout=120)
    check(install.returncode == 0, f"the installer ended with {install.returncode}")
    installed = files_under(programs)
    check(installed == sorted(["NOTICE", "README.md", "kelvora.exe", "uninstall.exe",
                               *(os.path.join("licences", name) for name in
                                 ["SDL2.txt", "gcc-runtime.txt", "libpng.txt",
                                  "mingw-w64.txt", "zlib.txt"])]),
          f"installed: {installed}")
    link = os.path.join(start_menu, "Kelvora.lnk")
    check(os.path.isfile(link), f"no Start menu entry in {start_menu}: {os.listdir(start_menu)}")
    check(registry_has(uninstall_key), "the uninstaller is not registered")
    target = shortcut_target(link)
    check(target.replace("\\", "/").lower() == windows_path(
          os.path.join(programs, "kelvora.exe")).lower(), f"the entry starts {target}")

    with XServer() as x:
        program, window, _ = start_on_the_introduction(args, x, [WINE_RUN, target])
        with program:
            key(x, window, "F12")
            wait_for("the screenshot", lambda: glob.glob(os.path.join(pictures, "*.png")))
            close(args, x, window, program)
    check(os.path.isfile(os.path.join(settings, "window")), "the game kept no settings")
    kept_pictures = sorted(os.listdir(pictures))

    uninstall = subprocess.run([WINE_RUN, os.path.join(programs, "uninstall.exe"), "/S"],
                               capture_output=True, timeout=120)
    check(uninstall.returncode == 0, f"the uninstaller ended with {uninstall.returncode}")
    # The uninstaller runs on from a copy of its own, so that it can remove itself.
    wait_for("the uninstall", lambda: not os.path.exists(programs), seconds=30)
    check(not os.path.exists(link), "the Start menu entry is left")
    check(not os.path.exists(settings), "the program's settings are left")
    check(not registry_has(uninstall_key), "the uninstaller is still registered")
    check(sorted(os.listdir(pictures)) == kept_pictures, "the player's pictures were touched")


def main():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["files", "folders", "words", "sound", "installer"])
    for option in PROGRAM_OPTIONS:
        parser.add_argument(option, required=True)
    parser.add_argument("--installer")
    parser.add_argument("--probe")
    args = parser.parse_args()
    if "WINEPREFIX" not in os.environ:
        print("FAILED: WINEPREFIX names no prefix")
        return 1
    return run_case({"files": case_files, "folders": case_folders, "words": case_words,
                     "sound": case_sound,
                     "installer": case_installer}, args)


if __name__ == "__main__":
    sys.exit(main())
