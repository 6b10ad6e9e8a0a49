#!/usr/bin/env python3
"""How the speaker's sounds keep their shape on a loaded machine.

    bench/sdl_sound_under_load.py --probe BUILD/tests/e2e/kelvora_sdl_probe
        [--cores 0,1] [--busy 2] [--runs 5]

Pins the tests' probe program and `--busy` busy loops to the same cores and records the error
beep, the win tune and the loss tune through SDL's disk audio driver, paced at 11 ms a buffer
(as close to a sound card's pace as whole milliseconds come). Prints over the runs, in ms:
the beep's burst lengths (5 intended) and how far apart they start (6); how far the win
tune's steps are off their lengths (15, or 30 at a join), each found where the lines of two
tones' fitted crossings meet, which is itself good to about 0.05 ms; the tunes' lengths (1785
and 667); and how far the tunes' zero crossings lie from where a phase-continuous square wave
of their tones puts them, which a stretched step or a gap shifts. The target: bursts and
steps to 0.2 ms.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import speaker_wave  # noqa: E402
from x_session import environment_without_display  # noqa: E402

RATE = 48_000


def record(probe, which, cores, path):
    env = dict(environment_without_display(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=path,
               SDL_DISKAUDIODELAY="11")
    subprocess.run(["taskset", "-c", cores, probe, "sound", which], env=env, check=True,
                   timeout=30, stdout=subprocess.DEVNULL)
    return speaker_wave.sounds(speaker_wave.read_samples(path))


def spread(values):
    return f"{min(values):8.3f} .. {max(values):8.3f}" if values else "    none"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--busy", type=int, default=2)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    figures = {name: [] for name in
               ["burst", "apart", "step", "win length", "loss length", "crossing shift",
                "pieces"]}
    busy = [subprocess.Popen(["taskset", "-c", args.cores, sys.executable, "-c",
                              "while True: pass"]) for _ in range(args.busy)]
    try:
        with tempfile.TemporaryDirectory() as work:
            for run in range(args.runs):
                path = os.path.join(work, "out.raw")
                bursts = record(args.probe, "beep", args.cores, path)
                figures["pieces"].append(len(bursts) - 7)
                figures["burst"] += [(b["end"] - b["start"]) * 1000 / RATE for b in bursts]
                figures["apart"] += [(b["start"] - a["start"]) * 1000 / RATE
                                     for a, b in zip(bursts, bursts[1:])]
                for which in ["win", "loss"]:
                    found = record(args.probe, which, args.cores, path)
                    figures["pieces"].append(len(found) - 1)
                    tune = speaker_wave.SOUNDS[which]()
                    tune = [(at - tune[0][0], hz) for at, hz in tune]
                    sound = found[0]
                    figures[f"{which} length"].append(
                        (sound["end"] - sound["start"]) * 1000 / RATE)
                    predicted = speaker_wave.predicted_crossings(sound["start"], tune, RATE,
                                                                 tune[-1][0])
                    figures["crossing shift"] += [abs(m - p) * 1000 / RATE for m, p in
                                                  zip(sound["crossings"], predicted)]
                    if which == "win":
                        figures["step"] += [measured - intended for _, measured, intended in
                                            speaker_wave.step_lengths(sound, tune, RATE)]
    finally:
        for process in busy:
            process.kill()
            process.wait()

    print(f"{args.runs} runs on cores {args.cores} with {args.busy} busy loops, paced disk audio")
    print(f"  beep bursts        {spread(figures['burst'])} ms long (5)")
    print(f"  beep bursts start  {spread(figures['apart'])} ms apart (6)")
    print(f"  win tune steps     {spread(figures['step'])} ms off their length (15, 30)")
    print(f"  win tune           {spread(figures['win length'])} ms long (1785)")
    print(f"  loss tune          {spread(figures['loss length'])} ms long (667)")
    print(f"  tune crossings     {spread(figures['crossing shift'])} ms from the model")
    print(f"  extra pieces       {sum(figures['pieces'])} (a gap splits a sound)")


if __name__ == "__main__":
    sys.exit(main())
