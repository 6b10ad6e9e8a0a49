#!/usr/bin/env python3
"""The Debian package of the desktop program: built, checked as a Debian system checks it, and
started from the folder it was unpacked into.

    package_test.py CASE --cpack PATH --config CPackConfig.cmake --readme README.md
                    --rig PATH --close-request PATH --work DIR

Cases (build first: the others read what it left in DIR):
  build     cpack makes the .deb, and dpkg-deb unpacks it into DIR/root
  contents  lintian finds no error; the package depends on the shared libraries the program
            links; the program, its Kelvra link, the menu entry, the icon at every size, the
            AppStream metadata, the manual page, the notices and the changelog are where a
            Debian system looks for them, and each passes its own validator
  starts    the unpacked program, started as a desktop menu starts it (standard input at its
            end) by the name the introduction gives it: its window shows the introduction on
            the text screen and waits; Return in the window starts the game, whose options
            phase is the rig's, and closing the window ends the run with status 0
"""

import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kelvora_e2e import read_png  # noqa: E402
from kelvora_text_e2e import GOLDEN, wait_for_graphics, wait_for_text_screen  # noqa: E402
from rig_places import rig_start  # noqa: E402
from sdl_host_e2e import check, close_ends_with_zero  # noqa: E402
from x_session import Child, XServer, require, run_command_line  # noqa: E402

APP_ID = "org.kelvora.Kelvora"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
INTRO_CURSOR = (25, 12)  # the text screen's cell after "hit return to continue..."


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


def package(args):
    debs = glob.glob(os.path.join(args.work, "package", "*.deb"))
    check(len(debs) == 1, f"not one package in {args.work}/package: {debs}")
    return debs[0]


def root(args, path=""):
    return os.path.join(args.work, "root", path.lstrip("/"))


def case_build(args):
    require("dpkg-deb", "dpkg-shlibdeps")
    for folder in ("package", "root"):
        shutil.rmtree(os.path.join(args.work, folder), ignore_errors=True)
    made = run(args.cpack, "-G", "DEB", "--config", args.config,
               "-B", os.path.join(args.work, "package"))
    check(made.returncode == 0, f"cpack failed:\n{made.stdout}{made.stderr}")
    unpacked = run("dpkg-deb", "-x", package(args), root(args))
    check(unpacked.returncode == 0, f"dpkg-deb -x failed: {unpacked.stderr}")


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    with open(path) as file:
        return dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)


def readme_statuses(path):
    """The statuses of the README's table of exit statuses."""
    with open(path) as file:
        text = file.read()
    table = text.split("## Exit statuses", 1)[1].split("\n## ", 1)[0]
    first_cells = re.findall(r"^\| ([\d, ]+) \|", table, re.MULTILINE)
    return [status for cell in first_cells for status in re.findall(r"\d+", cell)]


def case_contents(args):
    require("lintian", "dpkg-deb", "desktop-file-validate", "appstreamcli", "groff")
    deb = package(args)
    linted = run("lintian", deb)
    errors = [line for line in linted.stdout.splitlines() if line.startswith("E:")]
    check(linted.returncode == 0 and not errors,
          f"lintian: status {linted.returncode}\n{linted.stdout}{linted.stderr}")

    fields = {name: run("dpkg-deb", "-f", deb, name).stdout.strip()
              for name in ("Depends", "Section", "Version")}
    check(re.search(r"\blibsdl2-2\.0-0 \(>= ", fields["Depends"]),
          f"the dependencies do not come from the linked libraries: {fields['Depends']!r}")
    check(fields["Section"] == "games", f"section {fields['Section']!r}")

    program = root(args, "/usr/games/kelvora")
    check(os.access(program, os.X_OK), "no program /usr/games/kelvora")
    check(os.readlink(root(args, "/usr/games/Kelvra")) == "kelvora",
          "/usr/games/Kelvra is not a link to kelvora")

    for size in ICON_SIZES:
        icon = root(args, f"/usr/share/icons/hicolor/{size}x{size}/apps/kelvora.png")
        check(os.path.exists(icon), f"no icon {icon}")
        check(png_size(icon) == (size, size), f"{icon} is {png_size(icon)}")

    desktop = root(args, f"/usr/share/applications/{APP_ID}.desktop")
    validated = run("desktop-file-validate", desktop)
    check(validated.returncode == 0 and not validated.stdout.strip(),
          f"desktop-file-validate: {validated.stdout}{validated.stderr}")
    entry = desktop_entry(desktop)
    check(entry["Exec"] == "/usr/games/kelvora", f"the menu entry starts {entry['Exec']!r}")
    check(entry["Icon"] == "kelvora", f"the menu entry's icon is {entry['Icon']!r}")

    metainfo = root(args, f"/usr/share/metainfo/{APP_ID}.metainfo.xml")
    validated = run("appstreamcli", "validate", "--no-net", metainfo)
    check(validated.returncode == 0, f"appstreamcli: {validated.stdout}{validated.stderr}")
    component = ElementTree.parse(metainfo).getroot()
    check(component.findtext("launchable") == f"{APP_ID}.desktop",
          "the metadata launches another menu entry")
    for binary in component.iter("binary"):
        check(os.path.exists(root(args, f"/usr/games/{binary.text}")),
              f"the metadata provides {binary.text}, which is not installed")

    man = root(args, "/usr/share/man/man6/kelvora.6.gz")
    check(os.readlink(root(args, "/usr/share/man/man6/Kelvra.6.gz")) == "kelvora.6.gz",
          "Kelvra's manual page is not a link to kelvora's")
    with gzip.open(man, "rt") as file:
        page = file.read()
    formatted = run("groff", "-ww", "-z", "-man", input=page)
    check(formatted.returncode == 0 and not formatted.stderr,
          f"groff warns about the manual page:\n{formatted.stderr}")
    statuses = page.split(".SH EXIT STATUS", 1)[1].split(".SH ", 1)[0]
    missing = [s for s in readme_statuses(args.readme) if not re.search(rf"\b{s}\b", statuses)]
    check(not missing, f"the manual page lacks the README's exit statuses {missing}")

    with open(root(args, "/usr/share/doc/kelvora/copyright")) as shipped, \
            open(os.path.join(os.path.dirname(args.readme), "NOTICE")) as notice:
        check(shipped.read() == notice.read(), "the notices shipped are not those of NOTICE")
    with gzip.open(root(args, "/usr/share/doc/kelvora/changelog.gz"), "rt") as file:
        changelog_version = re.match(r"kelvora \(([^)]+)\)", file.readline()).group(1)
    release = component.find("releases/release").get("version")
    check(fields["Version"] == changelog_version == release,
          f"versions differ: package {fields['Version']}, changelog {changelog_version}, "
          f"metadata {release}")


def case_starts(args):
    require("Xvfb", "xdotool", "import", "convert")
    options_phase = read_png(rig_start(args.rig, args.work, [], "options-phase")[0])
    intro = read_png(os.path.join(GOLDEN, "intro-text-screen.png"))
    with XServer() as x:
        # As a desktop menu starts it: standard input at its end, a home of its own.
        env = dict(x.env, HOME=os.path.join(args.work, "home"),
                   XDG_CONFIG_HOME=os.path.join(args.work, "config"),
                   XDG_STATE_HOME=os.path.join(args.work, "state"))
        with Child([root(args, "/usr/games/Kelvra")], env) as program:
            window = x.find_window("Kelvora")
            x.park_pointer()
            wait_for_text_screen(args, x, window, intro, INTRO_CURSOR, "intro")
            time.sleep(0.3)
            check(program.process.poll() is None, "the program did not wait at the introduction")
            x.tool("xdotool", "key", "--window", window, "Return")
            wait_for_graphics(args, x, window, options_phase, "options-phase")
            close_ends_with_zero(args, x, window, program)


def main():
    cases = {"build": case_build, "contents": case_contents, "starts": case_starts}
    return run_command_line(
        cases, ("--cpack", "--config", "--readme", "--rig", "--close-request", "--work"))


if __name__ == "__main__":
    sys.exit(main())
