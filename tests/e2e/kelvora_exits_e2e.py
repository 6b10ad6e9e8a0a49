#!/usr/bin/env python3
"""Every way out of the real kelvora program, with its status and its text.

    kelvora_exits_e2e.py CASE --kelvora PATH --rig PATH --close-request PATH --failing-new PATH
        --work DIR

Cases:
  no-display     no display set, or one that cannot be reached: status 3 and one line saying
                 why in words
  signals        in a terminal: Ctrl+C at the introduction's read ends with 130, SIGTERM
                 there and in the game with 143, the terminal hung up with 129; each leaves
                 the next prompt on a line of its own and the terminal's settings as they were
  closed-output  standard output a pipe that nobody reads: the game plays on and a close
                 request still ends it with status 0
  last-line      standard input a pipe: with standard output a terminal, the run's end ends the
                 introduction's unfinished line, so the next prompt starts on its own; to a
                 pipe the program's bytes stay exactly as written
  full-disk      the session record and the present log on a full disk: one line each says
                 they are not whole, and the game and its status are as ever
  start          FIFOs in place of the settings files are refused with one line each and the
                 game starts; SIGTERM at any point of the start ends the run
  no-sound       no sound device: one plain line on standard error, nothing from the audio
                 library, and the game plays on
  display-lost   the X server ends under the running game: status 74 and one line of ours,
                 in the game and on the introduction's text screen
  destroyed      the window destroyed by another program, as some tools close a window: the
                 run ends as when the window is closed, with nothing on standard error, in the
                 end-game dialog and on the window that waits at the end after "exit"
  failures       memory running out in the game ends with "Kelvora: out of memory" and 71, an
                 unexpected exception with "Kelvora: unexpected error: ..." and 70, never
                 with an abort
"""

import os
import pty
import select
import signal
import subprocess
import sys
import termios
import threading
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kelvora_e2e import click  # noqa: E402
from kelvora_text_e2e import give_up_and_exit  # noqa: E402
from rig_places import button, rig_dialog, rig_start  # noqa: E402
from sdl_host_e2e import check  # noqa: E402
from x_session import (PROGRAM_OPTIONS, XServer, environment_without_display,  # noqa: E402
                       require, run_command_line)

PROMPT = b"hit return to continue..."
NO_DISPLAY = ("Kelvora: the graphics screen could not be started: neither an X display (DISPLAY) "
              "nor a Wayland display (WAYLAND_DISPLAY) is set")


def error_lines(stderr):
    """Standard error's lines without the one that says the run is silent (no sound device
    here, or one: either is fine for these cases)."""
    return [line for line in stderr.splitlines() if not line.startswith("Sound is off: ")]


def own_lines(stderr):
    """Standard error's lines but the sound device's and the note that a window closed in the
    game keeps the game to be continued."""
    return [line for line in error_lines(stderr)
            if not line.startswith("Kelvora: a game that was cut is kept")]


def finish(process, timeout=10):
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError("the program did not end")


def start_game(args, env, **streams):
    """kelvora with Return on its standard input, up to its window."""
    program = subprocess.Popen([args.kelvora], env=env, stdin=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, **streams)
    program.stdin.write("\n")
    program.stdin.flush()
    return program


def window_of(x, program):
    """The program's window once it shows the game; a program that ended instead is reported
    with its status."""
    try:
        window = x.find_window("Kelvora")
        wait_for_the_game(x, window)
        return window
    except (subprocess.SubprocessError, AssertionError):
        if program.poll() is not None:
            raise AssertionError(f"the program ended with status {program.returncode} before "
                                 f"its window showed: {program.stderr.read()!r}")
        raise


def close_request(args, x, window):
    subprocess.run([args.close_request, window], env=x.env, check=True, timeout=10)


def case_no_display(args):
    plain = environment_without_display()
    unused = next(n for n in range(4000, 5000) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    for env, expected in [
            (plain, NO_DISPLAY),
            (dict(plain, DISPLAY=f":{unused}"),
             f"Kelvora: the graphics screen could not be started: the X display \":{unused}\" "
             "could not be opened")]:
        run = subprocess.run([args.kelvora], env=env, input="\n", capture_output=True,
                             text=True, timeout=20)
        check(run.returncode == 3, f"status {run.returncode} with {env.get('DISPLAY')}")
        check(error_lines(run.stderr) == [expected], f"standard error: {run.stderr!r}")


class Terminal:
    """kelvora on a terminal of its own: a pseudo-terminal whose other side the test holds."""

    def __init__(self, args, env):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                os.execve(args.kelvora, [args.kelvora], env)
            finally:
                os._exit(127)
        self.output = b""

    def read_until(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if not self._read(deadline):
                raise AssertionError(f"no {text!r} on the terminal: {self.output[-200:]!r}")

    def _read(self, deadline):
        ready, _, _ = select.select([self.master], [], [], max(0, deadline - time.monotonic()))
        try:
            chunk = os.read(self.master, 4096) if ready else b""
        except OSError:  # the program has closed its side
            chunk = b""
        self.output += chunk
        return chunk != b""

    def settings(self):
        return termios.tcgetattr(self.master)

    def finish(self, timeout=10):
        """The exit status, once the program's side is read to its end."""
        deadline = time.monotonic() + timeout
        while self._read(deadline):
            pass
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.02)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        raise AssertionError("the program did not end")

    def close(self):
        try:
            os.close(self.master)
        except OSError:
            pass


def expect_end(terminal, status, expected_status, after_prompt, how):
    check(status == expected_status, f"{how}: status {status}, not {expected_status}")
    tail = terminal.output[terminal.output.rindex(PROMPT) + len(PROMPT):]
    check(tail in after_prompt, f"{how}: the terminal shows {tail!r} after the prompt")


def wait_for_the_game(x, window):
    """Until the window shows the graphics screen, not the text screen it opens with, whose
    light grey (0xAA) is the brightest it has."""
    deadline = time.monotonic() + 5
    while max(x.capture(window).data) <= 0xAA:
        check(time.monotonic() < deadline, "the game did not start")
        time.sleep(0.05)


def case_signals(args):
    require("Xvfb", "xdotool")
    with XServer() as x:
        # At the introduction's read: the line the prompt is on must be ended. The terminal
        # itself echoes Ctrl+C as ^C where it is set to.
        for how, send, expected in [
                ("Ctrl+C", lambda t: os.write(t.master, b"\x03"), 130),
                ("SIGTERM", lambda t: os.kill(t.pid, signal.SIGTERM), 143)]:
            terminal = Terminal(args, x.env)
            try:
                terminal.read_until(PROMPT)
                before = terminal.settings()
                send(terminal)
                status = terminal.finish()
                expect_end(terminal, status, expected, (b"\r\n", b"^C\r\n"), how)
                check(terminal.settings() == before, f"{how}: the terminal's settings changed")
            finally:
                terminal.close()

        # In the game, after Return (which the terminal echoed): nothing more to end.
        terminal = Terminal(args, x.env)
        try:
            terminal.read_until(PROMPT)
            before = terminal.settings()
            os.write(terminal.master, b"\r")
            wait_for_the_game(x, x.find_window("Kelvora"))
            os.kill(terminal.pid, signal.SIGTERM)
            status = terminal.finish()
            expect_end(terminal, status, 143, (b"\r\n",), "SIGTERM in the game")
            check(terminal.settings() == before, "SIGTERM in the game: the settings changed")
        finally:
            terminal.close()

        # The terminal hangs up: its side closes and the program is sent SIGHUP.
        terminal = Terminal(args, x.env)
        terminal.read_until(PROMPT)
        os.close(terminal.master)
        _, raw = os.waitpid(terminal.pid, 0)
        status = os.waitstatus_to_exitcode(raw)
        check(status == 129, f"a hung-up terminal ended the run with status {status}")


def case_closed_output(args):
    require("Xvfb", "xdotool")
    _, places = rig_start(args.rig, args.work, [], "start")
    with XServer() as x:
        read_end, write_end = os.pipe()
        os.close(read_end)  # the introduction's write finds nobody reading
        program = start_game(args, x.env, stdout=write_end)
        os.close(write_end)
        try:
            window = window_of(x, program)
            x.park_pointer()
            click(x, window, button(places, "start_game_button"))
            close_request(args, x, window)
            status = finish(program)
        finally:
            if program.poll() is None:
                program.kill()
        errors = program.stderr.read()
        check(status == 0, f"with its output closed the run ended with status {status}: "
                           f"{errors!r}")
        check(error_lines(errors) == [], f"standard error: {errors!r}")


def case_last_line(args):
    require("Xvfb", "xdotool")
    with XServer() as x:
        for to_terminal in (True, False):
            reader, writer = pty.openpty() if to_terminal else os.pipe()
            output = []

            def read_all():
                try:
                    while chunk := os.read(reader, 4096):
                        output.append(chunk)
                except OSError:  # a terminal whose other side has closed
                    pass

            reading = threading.Thread(target=read_all)
            reading.start()
            program = start_game(args, x.env, stdout=writer)
            os.close(writer)
            try:
                close_request(args, x, window_of(x, program))
                status = finish(program)
            finally:
                if program.poll() is None:
                    program.kill()
                reading.join(10)
                os.close(reader)
            check(status == 0, f"the close ended the run with status {status}")
            text = b"".join(output)
            ending = PROMPT + b"\r\n" if to_terminal else PROMPT
            check(text.endswith(ending), f"to a {'terminal' if to_terminal else 'pipe'} the "
                                         f"output ends {text[-40:]!r}")


def case_full_disk(args):
    require("Xvfb", "xdotool")
    with XServer() as x:
        env = dict(x.env, KELVORA_RECORD="/dev/full", KELVORA_PRESENT_LOG="/dev/full")
        program = start_game(args, env, stdout=subprocess.DEVNULL)
        try:
            close_request(args, x, window_of(x, program))
            status = finish(program)
        finally:
            if program.poll() is None:
                program.kill()
        lines = sorted(own_lines(program.stderr.read()))
        expected = ["Kelvora: the present log is not kept whole in /dev/full: No space left on "
                    "device",
                    "Kelvora: the session is not recorded whole in /dev/full: No space left on "
                    "device"]
        check(status == 0 and lines == expected, f"status {status}, standard error {lines}")


def case_start(args):
    require("Xvfb", "xdotool")
    config = os.path.join(args.work, "config")
    folder = os.path.join(config, "kelvora")

    def fifos_in_place():
        os.makedirs(folder, exist_ok=True)
        for name in ("window", "settings"):
            path = os.path.join(folder, name)
            if os.path.lexists(path):
                os.remove(path)
            os.mkfifo(path)

    with XServer() as x:
        env = dict(x.env, XDG_CONFIG_HOME=config)
        fifos_in_place()
        program = start_game(args, env, stdout=subprocess.DEVNULL)
        try:
            close_request(args, x, window_of(x, program))
            status = finish(program)
        finally:
            if program.poll() is None:
                program.kill()
        lines = sorted(own_lines(program.stderr.read()))
        expected = [f"Kelvora: the settings are not read from {folder}/settings: it is not a "
                    "regular file",
                    f"Kelvora: the window's place is not read from {folder}/window: it is not "
                    "a regular file"]
        check(status == 0 and lines == expected, f"status {status}, standard error {lines}")

        # A signal before the program could take it over ends it the system's way.
        for delay in (0.01, 0.03, 0.06, 0.1, 0.2, 0.4):
            fifos_in_place()
            program = subprocess.Popen([args.kelvora], env=env, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            program.send_signal(signal.SIGTERM)
            status = finish(program)
            check(status in (143, -signal.SIGTERM),
                  f"SIGTERM {delay} s into the start ended the run with status {status}")


def case_no_sound(args):
    require("Xvfb", "xdotool")
    with XServer() as x:
        env = dict(x.env, SDL_AUDIODRIVER="alsa", AUDIODEV="kelvora-no-such-device")
        program = start_game(args, env, stdout=subprocess.DEVNULL)
        try:
            window = window_of(x, program)
            close_request(args, x, window)
            status = finish(program)
        finally:
            if program.poll() is None:
                program.kill()
        lines = program.stderr.read().splitlines()
        check(status == 0, f"without a sound device the run ended with status {status}")
        check(len(lines) == 1 and lines[0].startswith("Sound is off: "),
              f"standard error is not one plain line: {lines}")


def case_display_lost(args):
    require("Xvfb", "xdotool")
    for where in ("the game", "the introduction"):
        with XServer() as x:
            if where == "the game":
                program = start_game(args, x.env, stdout=subprocess.DEVNULL)
                window_of(x, program)
            else:
                program = subprocess.Popen([args.kelvora], env=x.env, stdin=subprocess.PIPE,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                           text=True)
                x.find_window("Kelvora")
            try:
                x.process.kill()
                x.process.wait(10)
                status = finish(program)
            finally:
                if program.poll() is None:
                    program.kill()
            lines = error_lines(program.stderr.read())
            check(status == 74 and lines == ["Kelvora: the connection to the display was lost"],
                  f"the display lost in {where}: status {status}, standard error {lines}")


def case_destroyed(args):
    require("Xvfb", "xdotool")
    _, places = rig_start(args.rig, args.work, [], "start")
    dialog = rig_dialog(args.rig, args.work, [], "end-game-dialog", places, "end_game_button")
    for where in ("the end-game dialog", "the wait at the end"):
        with XServer() as x:
            program = start_game(args, x.env, stdout=subprocess.DEVNULL)
            try:
                window = window_of(x, program)
                x.park_pointer()
                if where == "the end-game dialog":
                    click(x, window, button(places, "start_game_button"))
                    click(x, window, button(places, "end_game_button"))
                else:
                    give_up_and_exit(x, window, places, dialog)
                time.sleep(0.5)
                x.tool("xdotool", "windowclose", window)
                status = finish(program)
            finally:
                if program.poll() is None:
                    program.kill()
            lines = own_lines(program.stderr.read())
            check(status == 0 and lines == [],
                  f"the window destroyed in {where}: status {status}, standard error {lines}")


def case_failures(args):
    require("Xvfb", "xdotool")
    _, places = rig_start(args.rig, args.work, [], "start")
    with XServer() as x:
        env = dict(x.env, LD_PRELOAD=args.failing_new)
        for signal_number, expected_status, expected_line in [
                (signal.SIGUSR1, 71, "Kelvora: out of memory"),
                (signal.SIGUSR2, 70, "Kelvora: unexpected error: injected failure")]:
            program = start_game(args, env, stdout=subprocess.DEVNULL)
            try:
                window = window_of(x, program)
                x.park_pointer()
                click(x, window, button(places, "start_game_button"))
                program.send_signal(signal_number)
                # The dialog saves the area it covers.
                click(x, window, button(places, "cheat_button"))
                status = finish(program)
            finally:
                if program.poll() is None:
                    program.kill()
            lines = error_lines(program.stderr.read())
            check(status == expected_status and lines == [expected_line],
                  f"status {status}, standard error {lines}; expected {expected_status}, "
                  f"{expected_line!r}")


def main():
    cases = {"no-display": case_no_display, "signals": case_signals,
             "closed-output": case_closed_output, "last-line": case_last_line,
             "full-disk": case_full_disk, "start": case_start, "no-sound": case_no_sound,
             "display-lost": case_display_lost, "destroyed": case_destroyed,
             "failures": case_failures}
    return run_command_line(cases, PROGRAM_OPTIONS + ("--failing-new",))


if __name__ == "__main__":
    sys.exit(main())
