"""The rig's files on a full disk: what it reports as not written (status 73) is not there,
and a file it had before is left as it was.

Each case runs on a small tmpfs of its own, filled up to the room the case leaves, inside a
private mount namespace (so nothing stays mounted whatever becomes of the run); that needs
root and unshare, and the test skips (status 77) without them.
    full_disk.py RIG
"""

import json
import os
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import rig_places  # noqa: E402

SKIP = 77
DISK_KB = 64


def in_private_mount_namespace():
    """Runs this script again inside a new mount namespace, and ends with its status."""
    if os.environ.get("KELVORA_FULL_DISK_NAMESPACE") == "1":
        return
    if os.geteuid() != 0:
        print("skipped: mounting a small tmpfs needs root")
        sys.exit(SKIP)
    env = dict(os.environ, KELVORA_FULL_DISK_NAMESPACE="1")
    try:
        run = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                              *sys.argv], env=env)
    except FileNotFoundError:
        print("skipped: not installed: unshare")
        sys.exit(SKIP)
    sys.exit(run.returncode)


def lost_game_lines(rig, work):
    """A script that gives up the first game: its loss tune makes a tone log of 8 KB."""
    _, start = rig_places.rig_start(rig, work, [], "start")
    dialog = rig_places.rig_dialog(rig, work, [], "dialog", start, "end_game_button")
    yes = next(b for b in dialog["buttons"] if b["label"] == "yes")
    clicks = [rig_places.button(start, "start_game_button"),
              rig_places.button(start, "end_game_button"), rig_places.middle(yes["outline"])]
    return [f"click {x} {y}\nwait 200" for x, y in clicks] + ["wait 3000"]


def fill(disk, room):
    """Fills the disk until `room` bytes are left."""
    filler = os.path.join(disk, "filler")
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
    try:
        while os.write(fd, b"\0" * 4096) == 4096:
            pass
    except OSError:
        pass
    os.ftruncate(fd, max(0, os.fstat(fd).st_size - room))
    os.close(fd)


def main():
    in_private_mount_namespace()
    rig = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        lost_game = lost_game_lines(rig, work)
        disk = os.path.join(work, "disk")
        os.mkdir(disk)
        d = lambda name: os.path.join(disk, name)  # noqa: E731
        # name, bytes left free, a file there before (name, content), rig options, script,
        # status, the files the disk holds afterwards besides the filler (name: content or a
        # check of it)
        cases = [
            ("a dump on a full disk", 0, None, [], [f"dump {d('d.json')}"], 73, {}),
            ("a dump over an old file on a full disk", 0, ("d.json", b"old"), [],
             [f"dump {d('d.json')}"], 73, {"d.json": b"old"}),
            ("a shot on an almost full disk", 4096, None, [], [f"shot {d('s.png')}"], 73, {}),
            ("the tone log of a lost game on an almost full disk", 4096, None,
             ["--tones", d("tones.txt")], lost_game, 73, {}),
            ("a shot in a folder that is not there", DISK_KB * 1024, None, [],
             [f"shot {d('absent/s.png')}"], 73, {}),
            ("a dump with room enough", DISK_KB * 1024, ("d.json", b"old"), [],
             [f"dump {d('d.json')}"], 100,
             {"d.json": lambda text: json.loads(text)["getmaxx"] == 639}),
            ("the tone log to a device that is always full", DISK_KB * 1024, None,
             ["--tones", d("full")], [], 73, {}),
            ("a shot to a device that is always full", DISK_KB * 1024, None, [],
             [f"shot {d('full')}"], 73, {}),
        ]
        for name, room, before, options, lines, status, after in cases:
            subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DISK_KB}k", "tmpfs", disk],
                           check=True)
            try:
                # A device of the case's own that is always full, as /dev/full is.
                os.mknod(d("full"), 0o666 | stat.S_IFCHR, os.makedev(1, 7))
                if before:
                    with open(d(before[0]), "wb") as file:
                        file.write(before[1])
                fill(disk, room)
                script = os.path.join(work, "case.rig")
                with open(script, "w") as file:
                    file.write("".join(line + "\n" for line in lines))
                run = subprocess.run([rig, *options, "--script", script],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True, timeout=60)
                left = sorted(set(os.listdir(disk)) - {"filler", "full"})
                problems = []
                if run.returncode != status:
                    problems.append(f"status {run.returncode}, expected {status}")
                if status == 73 and run.stderr.count("\n") != 1:
                    problems.append(f"not one error line: {run.stderr!r}")
                if left != sorted(after):
                    problems.append(f"the disk holds {left}, expected {sorted(after)}")
                for file_name, expected in after.items():
                    if file_name in left:
                        with open(d(file_name), "rb") as file:
                            content = file.read()
                        good = expected(content) if callable(expected) else content == expected
                        if not good:
                            problems.append(f"{file_name} holds {content[:40]!r}")
                if not os.path.exists(d("full")) or not stat.S_ISCHR(os.stat(d("full")).st_mode):
                    problems.append("the device was replaced or removed")
                if problems:
                    failures.append(f"{name}: {'; '.join(problems)} ({run.stderr.strip()})")
                else:
                    print(f"ok: {name}")
            finally:
                subprocess.run(["umount", disk], check=True)
    for failure in failures:
        print("FAILED: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
