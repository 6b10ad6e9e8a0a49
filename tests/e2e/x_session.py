"""A private X server for tests and measurements of the desktop host.

Starts Xvfb on a display number it picks itself (so several runs can share a machine),
drives the pointer with xdotool, captures windows with ImageMagick's import, and runs a
child program whose output lines can be awaited. Also reads a test case's command line and
runs the case.
"""

import argparse
import atexit
import os
import queue
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77  # CTest's skip status for these tests
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024


def require(*tools):
    """Ends the run as skipped, saying why, when a tool is not installed."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        sys.exit(SKIP)


_config_home = None


def test_config_home():
    """A configuration folder of this test run's own, removed at its end: the window's place
    is never kept in the user's folder, nor carried from one test to the next."""
    global _config_home
    if _config_home is None:
        _config_home = tempfile.mkdtemp(prefix="kelvora-config-")
        atexit.register(shutil.rmtree, _config_home, True)
    return _config_home


def environment_without_display():
    """The environment without a display, its settings and kept games in the run's own
    folders (a cut game is kept under XDG_STATE_HOME)."""
    env = dict(os.environ, XDG_CONFIG_HOME=test_config_home(),
               XDG_STATE_HOME=os.path.join(test_config_home(), "state"))
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                 "KELVORA_RECORD"):
        env.pop(name, None)
    return env


class XServer:
    """Xvfb with one screen, 1280 x 1024 unless told; `env` is the environment that reaches
    it."""

    def __init__(self, width=SCREEN_WIDTH, height=SCREEN_HEIGHT):
        self.width, self.height = width, height

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                self.process.kill()
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.env = environment_without_display()
        self.env["DISPLAY"] = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)

    def tool(self, *args):
        return subprocess.run(args, env=self.env, check=True, capture_output=True,
                              text=True, timeout=20).stdout

    def find_window(self, title):
        """The id of the visible window with exactly this title, waiting for it."""
        out = self.tool("xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$")
        return out.split()[0]

    def window_geometry(self, window):
        """x, y, width, height of the window's own area on the screen."""
        fields = dict(line.split("=", 1) for line in
                      self.tool("xdotool", "getwindowgeometry", "--shell", window).split())
        return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])

    def window_size(self, window):
        return self.window_geometry(window)[2:]

    def resize(self, window, width, height):
        self.tool("xdotool", "windowsize", window, str(width), str(height))
        deadline = time.monotonic() + 5
        while self.window_size(window) != (width, height):
            if time.monotonic() > deadline:
                raise AssertionError(f"the window did not take the size {width} x {height}")
            time.sleep(0.05)

    def click(self, window, x, y):
        self.tool("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def move(self, window, x, y):
        self.tool("xdotool", "mousemove", "--window", window, str(x), str(y))

    def park_pointer(self):
        """The pointer to the screen's bottom-right corner, outside every window under test."""
        self.tool("xdotool", "mousemove", str(self.width - 1), str(self.height - 1))

    def capture(self, window):
        """The window's contents as an Image."""
        out = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=self.env, check=True,
                             capture_output=True, timeout=20).stdout
        return Image.from_ppm(out)


class WindowManager:
    """Debian's openbox on an XServer, for what only a window manager does: full screen,
    placing and decorating windows."""

    def __init__(self, x):
        self.x = x

    def __enter__(self):
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=self.x.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while "window id" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.x.env,
                capture_output=True, text=True, timeout=10).stdout:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.process.kill()
                raise RuntimeError("openbox did not start")
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)


class Image:
    """An RGB picture: rows of (r, g, b) byte triples."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(raw):
        fields, position = [], 0
        while len(fields) < 4:
            while raw[position:position + 1].isspace():
                position += 1
            if raw[position:position + 1] == b"#":
                position = raw.index(b"\n", position)
                continue
            end = position
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[position:end])
            position = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        data = raw[position + 1:position + 1 + width * height * 3]
        return Image(width, height, data)

    @staticmethod
    def read_ppm(path):
        with open(path, "rb") as file:
            return Image.from_ppm(file.read())

    def write_ppm(self, path):
        with open(path, "wb") as file:
            file.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def every(self, step):
        """Every step-th pixel of every step-th row: a whole-multiple enlargement undone."""
        rows = []
        for y in range(0, self.height, step):
            row = self.data[y * self.width * 3:(y + 1) * self.width * 3]
            rows.append(b"".join(row[x * 3:x * 3 + 3] for x in range(0, self.width, step)))
        return Image(self.width // step, self.height // step, b"".join(rows))

    def differences(self, other):
        """The (x, y) of every pixel that differs; pictures of unequal size differ everywhere."""
        if (self.width, self.height) != (other.width, other.height):
            return [(x, y) for y in range(self.height) for x in range(self.width)]
        found = []
        for i in range(0, len(self.data), 3):
            if self.data[i:i + 3] != other.data[i:i + 3]:
                found.append(((i // 3) % self.width, (i // 3) // self.width))
        return found


class Child:
    """A program under test; its standard output is read line by line as it comes."""

    def __init__(self, args, env, stdin=subprocess.DEVNULL):
        self.process = subprocess.Popen(args, env=env, stdin=stdin,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def expect(self, prefix, timeout=10):
        """The next line that starts with `prefix`, skipping others."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0, deadline - time.monotonic()))
            except queue.Empty:
                line = None
            if line is None:
                raise AssertionError(f"no line starting {prefix!r}; seen: {self.seen}")
            self.seen.append(line)
            if line.startswith(prefix):
                return line

    def finish(self, timeout=10):
        """The exit status, and the standard error text."""
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the program did not end")
        return status, self.process.stderr.read()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


# The paths every run of the real program is given.
PROGRAM_OPTIONS = ("--kelvora", "--rig", "--close-request", "--work")


def run_command_line(cases, options):
    """Reads `CASE` and the required path `options` from the command line and runs the case as
    run_case does."""
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=cases)
    for option in options:
        parser.add_argument(option, required=True)
    return run_case(cases, parser.parse_args())


def run_case(cases, args):
    """Runs the case the command line names; prints "passed" or the failure, and returns the
    process status."""
    os.makedirs(args.work, exist_ok=True)
    try:
        cases[args.case](args)
    except (AssertionError, RuntimeError, ValueError, subprocess.SubprocessError) as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed")
    return 0
