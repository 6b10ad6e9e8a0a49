"""The layer check on small trees: each case is one file with one include line.

    python3 check_layers_test.py PATH/TO/scripts/check-layers
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

# (including file, include line, words of the fault, or None when the include is allowed)
CASES = [
    ("rules/rating.cpp", '#include "screen/board.h"', None),
    ("screen/board.cpp", '#include "records/context.h"', None),
    ("devices/push_button.h", '#include "devices/button_rect.h"', None),
    ("records/context.h", '#include "screen/layout.h"', None),
    ("aids/places.cpp", '#include "rules/commands.h"', None),
    ("shell/main.cpp", '#include "aids/places.h"', None),
    ("records/context.h", '#include "shell/game_state.h"', None),
    ("shell/main.cpp", '#include "platform/hosts/sdl_host.h"', None),
    ("tools/rig/engine.cpp", '#include "platform/hosts/headless_host.h"', None),
    ("tests/unit/a_test.cpp", '#include "tools/rig/engine.h"', None),
    ("platform/hosts/sdl_host.cpp", "#include <SDL.h>", None),
    ("platform/hosts/web_host.cpp", "#include <emscripten/html5.h>", None),
    ("bench/bare_sdl2.cpp", "#include <SDL.h>", None),
    ("platform/hosts/sdl_host_x_connection.cpp", "#include <X11/Xlib.h>", None),
    ("tests/e2e/close_request.cpp", "#include <X11/Xlib.h>", None),
    ("screen/board.cpp", '#include "rules/rating.h"', "screen may include only"),
    ("screen/board.cpp", '  #  include "rules/rating.h"', "screen may include only"),
    ("devices/dialog.cpp", '#include "screen/board.h"', "devices may include only"),
    ("platform/pc.cpp", '#include "devices/mouse.h"', "platform may include only"),
    ("records/context.h", '#include "screen/board.h"', "records may include only"),
    ("shell/game_state.h", '#include "shell/options.h"', "records may include only"),
    ("rules/rating.cpp", '#include "platform/hosts/sdl_host.h"', "rules may include only"),
    ("rules/line_entry.cpp", '#include "aids/places.h"', "rules may include only"),
    ("aids/places.cpp", '#include "shell/game_loop.h"', "aids may include only"),
    ("shell/kelvora.cpp", '#include "platform/hosts/web_host.h"', "shell may include only"),
    ("platform/hosts/headless_host.cpp", '#include "shell/kelvora.h"', "hosts may include only"),
    ("tools/rig/engine.cpp", '#include "tests/support/fixture.h"', "tools may include only"),
    ("platform/graphics.cpp", "#include <SDL.h>", "only platform/hosts/sdl_* may include SDL"),
    ("platform/hosts/sdl_host.cpp", "#include <emscripten.h>", "may include emscripten"),
    ("bench/other.cpp", "#include <SDL.h>", "only platform/hosts/sdl_* may include SDL"),
    ("platform/hosts/sdl_host_window.cpp", "#include <X11/Xlib.h>",
     "only platform/hosts/sdl_host_x_connection.cpp may include X11"),
    ("shell/main.cpp", "#include <X11/Xutil.h>", "may include X11"),
    ("platform/os/posix.cpp", "#include <sys/stat.h>", None),
    ("platform/os/windows.cpp", "#include <windows.h>", None),
    ("tests/unit/a_test.cpp", "#include <unistd.h>", None),
    ("platform/hosts/sdl_host.cpp", "#include <signal.h>", "only the system seam"),
    ("platform/hosts/window_place.cpp", "#include <sys/stat.h>", "only the system seam"),
    ("shell/last_resort.cpp", "#include <unistd.h>", "only the system seam"),
    ("platform/hosts/sdl_host.cpp", "#include <Windows.h>", "only the system seam"),
    ("platform/pc.cpp", "#include <time.h>", "only the system seam"),
    ("screen/panel.cpp", '#include "board.h"', "no such file from the repository root"),
    ("misc/extra.cpp", "#include <vector>", "in no layer"),
]


def run_check(root):
    done = subprocess.run(
        [sys.executable, CHECK, root], capture_output=True, text=True, check=False
    )
    return done.returncode, done.stdout


def write(root, path, text=""):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as file:
        file.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_each_include_against_the_layers(self):
        for path, line, fault in CASES:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as root:
                target = line.split('"')[1] if '"' in line else None
                if target and target != "board.h":
                    write(root, target)
                write(root, path, f"// a file\n{line}\n")
                status, report = run_check(root)
                if fault is None:
                    self.assertEqual((status, report), (0, ""))
                else:
                    self.assertEqual(status, 1, report)
                    self.assertTrue(report.startswith(f"{path}:"), report)
                    self.assertIn(fault, report)

    def test_reports_every_fault_and_skips_build_folders(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "rules/rating.h")
            write(root, "shell/options.h")
            write(root, "screen/board.cpp", '#include "rules/rating.h"\n#include "shell/options.h"\n')
            write(root, "build/release/generated.cpp", '#include "nowhere.h"\n')
            write(root, "web/node_modules/addon/addon.cc", '#include "nowhere.h"\n')
            status, report = run_check(root)
            self.assertEqual(status, 1)
            self.assertEqual(
                [line.split(": ")[0] for line in report.splitlines()],
                ["screen/board.cpp:1", "screen/board.cpp:2"],
            )


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
