"""Reading the speaker's square wave back from recorded samples.

The sounds as the program plays them (tone changes in milliseconds from the sound's first
call), the wave's steps between its levels, its zero crossings, and the checks the tests and
the benchmarks share.
"""

TIMER_CLOCK = 1193181  # Hz of the PC's timer, whose divisor sets every tone
PEAK = round(32767 * 10 ** (-12 / 20))


def speaker_hz(f):
    return TIMER_CLOCK / (TIMER_CLOCK // f)


def changes(calls):
    """(ms, hz) of every change a sequence of ("sound", f) / ("nosound",) / ("delay", ms) makes
    of the speaker; a sound of 18 Hz or less changes nothing."""
    at, out = 0, []
    for call in calls:
        if call[0] == "delay":
            at += call[1]
        elif call[0] == "nosound":
            out.append((at, 0.0))
        elif call[1] > 18:
            out.append((at, speaker_hz(call[1])))
    return out


def beep():
    return changes([c for _ in range(7) for c in
                    (("sound", 33), ("delay", 5), ("nosound",), ("delay", 1))])


def win_tune():
    sweeps = [range(0, 2000, 100)] * 3 + [range(0, 6000, 100)]
    calls = [c for sweep in sweeps for f in sweep for c in (("sound", f), ("delay", 15))]
    return changes(calls + [("nosound",)])


def loss_tune():
    calls = [c for f in range(2000, 0, -3) for c in (("sound", f), ("delay", 1))]
    return changes(calls + [("nosound",)])


SOUNDS = {"beep": beep, "win": win_tune, "loss": loss_tune}


def read_samples(path):
    with open(path, "rb") as file:
        raw = file.read()
    return memoryview(raw[: len(raw) // 2 * 2]).cast("h").tolist()


def steps(samples):
    """(frame, level) of every step between the wave's levels -1, 0 and 1 (times the peak):
    three samples in a row within a fifth of the peak of a level hold it, and the step lies
    where the samples cross the middle between the two levels, interpolated."""
    def near(v):
        level = round(v / PEAK)
        return level if abs(v / PEAK - level) <= 0.2 and abs(level) <= 1 else None

    found, level, held = [], 0, 0
    for i in range(len(samples) - 2):
        here = near(samples[i])
        if here is None or near(samples[i + 1]) != here or near(samples[i + 2]) != here:
            continue
        if here != level:
            middle = (level + here) / 2 * PEAK
            for j in range(held, i):
                a, b = samples[j] - middle, samples[j + 1] - middle
                if (a < 0) != (b < 0) or b == 0:
                    found.append((j + a / (a - b), here))
                    break
            level = here
        held = i
    return found


def zero_crossings(samples, start, end):
    """Where the wave crosses zero between `start` and `end`, interpolated: a crossing counts
    once the wave has gone from beyond half the peak on one side to beyond it on the other,
    so the ripple of a band-limited step never counts. The wave starts on the high level."""
    out, high = [], True
    for i in range(int(start) + 1, int(end)):
        if (samples[i] < -PEAK / 2) if high else (samples[i] > PEAK / 2):
            j = i - 1
            while (samples[j] < 0) == high:
                j -= 1
            a, b = samples[j], samples[j + 1]
            out.append(j + a / (a - b))
            high = not high
    return out


def sounds(samples):
    """Each stretch from a step out of silence to the step back: its start and end in frames
    and its zero crossings."""
    out, level = [], 0
    for frame, to in steps(samples):
        if level == 0:
            out.append({"start": frame, "end": len(samples)})
        elif to == 0:
            out[-1]["end"] = frame
        level = to
    for sound in out:
        sound["crossings"] = zero_crossings(samples, sound["start"], sound["end"])
    return out


def tone_at(tune, rate, frame):
    """The tune's frequency `frame` frames after its first change."""
    ms = frame * 1000 / rate
    hz = 0.0
    for at, f in tune:
        if at > ms:
            break
        hz = f
    return hz


def short_half_cycles(sound, tune, rate, slack_ms=0):
    """Half-cycles shorter than the shortest half-period of the tones they span, less one
    sample; the last, cut short by the silence, does not count. With `slack_ms`, the tones
    that far around the half-cycle count too, for a wave whose changes came late."""
    edges = [sound["start"]] + sound["crossings"]
    slack = slack_ms * rate / 1000
    bad = []
    for a, b in zip(edges, edges[1:]):
        spanned = [tone_at(tune, rate, a - slack - sound["start"])]
        spanned += [f for at, f in tune
                    if a - slack < sound["start"] + at * rate / 1000 < b + slack]
        if not any(f > 0 for f in spanned):
            continue
        shortest = min(rate / (2 * f) for f in spanned if f > 0)
        if b - a < shortest - 1:
            bad.append((round(a), round(b - a, 2), round(shortest, 2)))
    return bad


def window_mismatches(sound, tune, rate, window_ms=10, tolerance=0.1):
    """10 ms windows from the sound's start to its last change whose zero crossings do not
    match the tune's frequency there within `tolerance`, among windows that hold at least a
    half-cycle of it: (window start in ms, measured Hz, expected Hz). A window is measured over
    the half-cycles that reach into it; it must hold a crossing of its own."""
    bad = []
    width = window_ms * rate / 1000
    crossings = sound["crossings"]
    for w in range(0, tune[-1][0], window_ms):
        lo = sound["start"] + w * rate / 1000
        tones = [tone_at(tune, rate, lo - sound["start"] + k) for k in (0, width - 1)]
        if max(rate / (2 * f) for f in tones if f > 0) > width:
            continue
        inside = [i for i, c in enumerate(crossings) if lo <= c < lo + width]
        if not inside:
            bad.append((w, 0.0, round(tones[0], 1)))
            continue
        first, last = max(inside[0] - 1, 0), min(inside[-1] + 1, len(crossings) - 1)
        span = crossings[last] - crossings[first]
        measured = (last - first) * rate / (2 * span)
        # The tune's mean frequency over the same stretch, frame by frame.
        frames = range(round(crossings[first]), round(crossings[last]))
        expected = sum(tone_at(tune, rate, f - sound["start"]) for f in frames) / len(frames)
        if abs(measured - expected) > tolerance * expected:
            bad.append((w, round(measured, 1), round(expected, 1)))
    return bad


def predicted_crossings(start, tune, rate, upto_ms):
    """Where a phase-continuous square wave starting at `start` on the high level crosses
    zero while it plays the tune's changes up to `upto_ms`."""
    out, phase = [], 0.0
    for (at, f), (next_at, _) in zip(tune, tune[1:]):
        if at >= upto_ms:
            break
        a, b = start + at * rate / 1000, start + next_at * rate / 1000
        cycles = f / rate
        half = (int(phase * 2) + 1) / 2  # the next half-cycle boundary
        while a + (half - phase) / cycles < b:
            out.append(a + (half - phase) / cycles)
            half += 0.5
        phase += (b - a) * cycles
    return out


def step_lengths(sound, tune, rate, guard_ms=1):
    """(start in ms, measured ms, intended ms) of the tune's steps, for tunes whose steps
    hold many half-cycles: while a tone holds, crossing n lies at offset + n times its
    half-period; each step's offset is fitted to its crossings away from its ends, and the
    change between two tones lies where their two lines meet. Steps next to a held tone are
    left out."""
    crossings = sound["crossings"]
    guard = guard_ms * rate / 1000
    fits = []
    for (at, hz), (end, _) in zip(tune, tune[1:]):
        lo = sound["start"] + at * rate / 1000 + guard
        hi = sound["start"] + end * rate / 1000 - guard
        half = rate / (2 * hz) if hz > 0 else 0
        held = [(n, c) for n, c in enumerate(crossings) if lo < c < hi]
        fit = sum(c - n * half for n, c in held) / len(held) if held and half else None
        fits.append((hz, half, fit))
    changes = {}
    for k in range(len(fits) - 1):
        (a, ha, oa), (b, hb, ob) = fits[k], fits[k + 1]
        if a != b and oa is not None and ob is not None:
            n = (ob - oa) / (ha - hb)
            changes[k + 1] = oa + n * ha
    out = []
    for k in sorted(changes):
        if k + 1 in changes:
            out.append((tune[k][0], (changes[k + 1] - changes[k]) * 1000 / rate,
                        tune[k + 1][0] - tune[k][0]))
    return out
