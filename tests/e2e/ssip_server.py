"""A small speech server of the tests' own: it speaks the speech server's protocol (SSIP) on a
Unix socket, as far as a client that only says sentences needs, and keeps what it was told.

    with SsipServer(folder) as server:
        env["SPEECHD_ADDRESS"] = server.address
        ...
        server.sentences         # every sentence spoken, in order of arrival
        server.arrivals          # (time.monotonic(), sentence) for each

`die_after` closes every connection and the socket itself after that many sentences; with
`garbage` the server answers SPEAK with a line that is no answer at all.
"""

import os
import socket
import threading
import time


class SsipServer:
    def __init__(self, folder, die_after=None, garbage=False):
        self.path = os.path.join(folder, "speechd.sock")
        self.address = "unix_socket:" + self.path
        self.die_after = die_after
        self.garbage = garbage
        self.sentences = []
        self.arrivals = []
        self.commands = []
        self.connections = 0
        self._lock = threading.Lock()
        self._open = []
        self._stopped = threading.Event()

    def __enter__(self):
        if os.path.exists(self.path):
            os.unlink(self.path)
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(self.path)
        self._listener.listen(4)
        self._listener.settimeout(0.2)
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop()
        self._thread.join(5)

    def wait_for(self, count, seconds=10):
        """Waits until `count` sentences have come; returns whether they did."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            with self._lock:
                if len(self.sentences) >= count:
                    return True
            time.sleep(0.02)
        return False

    def _stop(self):
        self._stopped.set()
        with self._lock:
            for connection in self._open:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                connection.close()
            self._open.clear()
        self._listener.close()
        if os.path.exists(self.path):
            os.unlink(self.path)

    def _accept(self):
        while not self._stopped.is_set():
            try:
                connection, _ = self._listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            with self._lock:
                self.connections += 1
                self._open.append(connection)
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    def _serve(self, connection):
        stream = connection.makefile("rb")
        reply = lambda text: connection.sendall(text.encode() + b"\r\n")  # noqa: E731
        try:
            for raw in stream:
                line = raw.decode("utf-8", "replace").rstrip("\r\n")
                with self._lock:
                    self.commands.append(line)
                word = line.split(" ", 1)[0].upper()
                if word == "SPEAK":
                    if self.garbage:
                        reply("#!?% this is no answer")
                        continue
                    reply("230 OK RECEIVING DATA")
                    self._take_sentence(stream, reply)
                elif word == "QUIT":
                    reply("231 HAPPY HACKING")
                    return
                elif word == "SET" and "CLIENT_NAME" in line.upper():
                    reply("208 OK CLIENT NAME SET")
                elif word == "CANCEL":
                    reply("210 OK CANCELED")
                else:
                    reply("200 OK")
        except OSError:
            pass
        finally:
            connection.close()

    def _take_sentence(self, stream, reply):
        lines = []
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            if line == ".":
                break
            lines.append(line[1:] if line.startswith("..") else line)
        with self._lock:
            number = len(self.sentences) + 1
            self.sentences.append("\n".join(lines))
            self.arrivals.append((time.monotonic(), self.sentences[-1]))
            dies = self.die_after is not None and number >= self.die_after
        reply(f"225-{number}")
        reply("225 OK MESSAGE QUEUED")
        if dies:
            threading.Thread(target=self._stop, daemon=True).start()
