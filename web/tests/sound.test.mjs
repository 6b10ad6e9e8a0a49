// The speaker's timing in the browser's own output: a worklet on the live audio context
// records what the speaker node renders, and the error beep's bursts, the win tune's steps
// and the loss tune's falling frequency are measured in the samples; every sound after
// silence must start a fresh wave on the high level.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Player } from './player.mjs';
import {
  middleOf,
  openPage,
  rigStart,
  Screen,
  startBrowser,
  startProgram,
} from './support.mjs';

const TOLERANCE_MS = 0.1;
const TIMER_CLOCK = 1193181; // Hz of the PC's timer, whose divisor sets every tone

const speakerHz = (f) => TIMER_CLOCK / Math.floor(TIMER_CLOCK / f);

// The node the page connects to the speakers is the speaker's output.
function findSpeakerOutput() {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) window.kelvoraSpeaker ??= this;
    return connect.call(this, target, ...rest);
  };
}

async function startRecording(page) {
  await page.evaluate(async () => {
    const speaker = window.kelvoraSpeaker;
    // Each block is labelled with its frame: the worklet's currentFrame, or one block on from
    // the last when that is more (currentFrame can lag a block behind, repeating a label,
    // while the page changes the audio graph as it renders).
    const source = `registerProcessor('kelvora-tap', class extends AudioWorkletProcessor {
      process(inputs) {
        const channel = inputs[0][0] ?? new Float32Array(128);
        this.frame = Math.max(currentFrame, (this.frame ?? -Infinity) + 128);
        this.port.postMessage({ frame: this.frame, samples: channel.slice() });
        return true;
      }
    });`;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    await speaker.context.audioWorklet.addModule(url);
    const tap = new AudioWorkletNode(speaker.context, 'kelvora-tap');
    const blocks = [];
    tap.port.onmessage = (message) => blocks.push(message.data);
    speaker.connect(tap);
    tap.connect(speaker.context.destination);
    // The first blocks of a new worklet may come with gaps; the recording starts after them.
    await new Promise((settled) => setTimeout(settled, 200));
    blocks.length = 0;
    window.kelvoraRecording = { tap, blocks };
  });
}

// The samples recorded so far, from the first block on, and the sample rate.
async function stopRecording(page) {
  const { rate, blocks } = await page.evaluate(() => {
    const { tap, blocks } = window.kelvoraRecording;
    tap.disconnect();
    window.kelvoraSpeaker.disconnect(tap);
    tap.port.close();
    return {
      rate: window.kelvoraSpeaker.context.sampleRate,
      blocks: blocks.map(({ frame, samples }) => ({ frame, samples: Array.from(samples) })),
    };
  });
  const samples = new Float64Array(blocks.length * 128);
  for (const [i, { frame, samples: block }] of blocks.entries()) {
    assert.equal(frame, blocks[0].frame + i * 128, 'the recording has no gaps');
    samples.set(block, i * 128);
  }
  return { rate, samples };
}

// Runs of sound, [start, end) in frames; silences of up to `gap` frames (a square wave's
// crossing of zero) do not split a run.
function soundingRuns(samples, gap = 3) {
  const runs = [];
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) < 1e-4) continue;
    const last = runs.at(-1);
    if (last && i - last.end <= gap) last.end = i + 1;
    else runs.push({ start: i, end: i + 1 });
  }
  return runs;
}

// Where the waveform crosses zero, in frames, interpolated between samples.
function zeroCrossings(samples, from) {
  const crossings = [];
  for (let i = from; i + 1 < samples.length; ++i) {
    const [a, b] = [samples[i], samples[i + 1]];
    if ((a < 0 && b >= 0) || (a > 0 && b <= 0)) crossings.push(i + a / (a - b));
  }
  return crossings;
}

// The frames where a phase-continuous square wave steps through `frequencies`, the first
// starting at `onset` and the others about `every` frames apart. Crossing n of zero lies at
// offset + n * half-period while a frequency holds; each offset is fitted to the crossings
// away from the steps, and a step lies where the half-periods counted at both frequencies
// agree.
function frequencySteps(samples, rate, onset, frequencies, every) {
  const crossings = zeroCrossings(samples, onset);
  const guard = rate / 1000;
  const fits = frequencies.map((f, k) => {
    const half = rate / (2 * f);
    const [from, to] = [onset + k * every + guard, onset + (k + 1) * every - guard];
    const held = [...crossings.entries()].filter(([, c]) => c > from && c < to);
    const offsets = held.map(([n, c]) => c - n * half);
    const offset = offsets.reduce((sum, o) => sum + o, 0) / offsets.length;
    const worst = Math.max(...offsets.map((o) => Math.abs(o - offset)));
    assert.ok(worst < 0.5, `${f.toFixed(2)} Hz holds from about frame ${from} to ${to}`);
    return { offset, half };
  });
  const steps = [onset];
  for (let k = 0; k + 1 < fits.length; ++k) {
    const [a, b] = [fits[k], fits[k + 1]];
    steps.push((a.offset / a.half - b.offset / b.half) / (1 / a.half - 1 / b.half));
  }
  return steps;
}

const ms = (frames, rate) => (frames * 1000) / rate;

// Where the wave crosses zero, interpolated, counting a crossing only once the wave has gone
// beyond half its peak on the other side, so ripple near zero never counts.
function swingCrossings(samples, from, to, peak) {
  const crossings = [];
  let high = true;
  for (let i = from + 1; i < to; ++i) {
    if (high ? samples[i] >= -peak / 2 : samples[i] <= peak / 2) continue;
    let j = i - 1;
    while (samples[j] < 0 === high) --j;
    const [a, b] = [samples[j], samples[j + 1]];
    crossings.push(j + a / (a - b));
    high = !high;
  }
  return crossings;
}

// A sound after silence starts a fresh wave at its onset, on the high level: its first
// crossing comes a whole half-cycle of `hz` after the onset. (The onset is the first frame
// the wave leaves zero, up to a frame after its stamp.)
function assertFreshWave(samples, run, hz, rate, what) {
  const peak = Math.max(...samples.slice(run.start, run.end).map(Math.abs));
  const firstSwing = samples.slice(run.start, run.end).find((s) => Math.abs(s) > peak / 2);
  assert.ok(firstSwing > 0, `${what} starts on the low level`);
  const half = rate / (2 * hz);
  const [crossing] = swingCrossings(samples, run.start, run.end, peak);
  if (half >= run.end - run.start) {
    assert.equal(crossing, undefined, `${what} leaves the high level at frame ${crossing}`);
  } else {
    const first = crossing - run.start;
    assert.ok(Math.abs(first - half) <= 1.5, `${what}: first half-cycle ${first}, not ${half}`);
  }
}

// The loss tune's tone `t` ms after its start: 2000 Hz falling by 3 each millisecond, the
// last audible tone, 20 Hz, held until the speaker stops at 667 ms.
const lossHz = (t) => speakerHz(Math.max(2000 - 3 * Math.floor(t), 20));

let session;
let page;
let screen;
let player;

before(async () => {
  session = await startBrowser();
  const rig = rigStart([]);
  ({ page } = await openPage(session, '', { init: findSpeakerOutput }));
  await startProgram(page);
  screen = new Screen(page, rig.layout);
  player = new Player(screen, rig.dialogs);
  await player.startGame();
});
after(() => session.close());

const range = (values) =>
  `${Math.min(...values).toFixed(3)} .. ${Math.max(...values).toFixed(3)} ms`;

test("the error beep's seven bursts start 6 ms apart and last 5 ms", async (t) => {
  await startRecording(page);
  const l = screen.layout;
  // A hole of a line that is not the current one.
  await screen.click([l.guess_x[0], l.line_y[4]]);
  await page.waitForTimeout(500);
  const { rate, samples } = await stopRecording(page);
  const runs = soundingRuns(samples);
  assert.equal(runs.length, 7, `bursts: ${JSON.stringify(runs)}`);
  const lengths = runs.map((run) => ms(run.end - run.start, rate));
  const starts = runs.slice(1).map((run, i) => ms(run.start - runs[i].start, rate));
  t.diagnostic(`bursts last ${range(lengths)}, start ${range(starts)} apart, at ${rate} Hz`);
  // At the level of every host, -12 dBFS, handed over by the program.
  const level = await page.evaluate(() => window.kelvoraSpeaker.gain.value);
  assert.ok(Math.abs(level - 10 ** (-12 / 20)) < 1e-4, `the square wave's level is ${level}`);
  for (const [i, length] of lengths.entries()) {
    assert.ok(Math.abs(length - 5) <= TOLERANCE_MS, `burst ${i} lasts ${length} ms`);
    assertFreshWave(samples, runs[i], speakerHz(33), rate, `burst ${i}`);
  }
  for (const [i, apart] of starts.entries()) {
    const what = `burst ${i + 1} starts ${apart} ms after the one before`;
    assert.ok(Math.abs(apart - 6) <= TOLERANCE_MS, what);
  }
});

test("the win tune's first sweep steps every 15 ms", async (t) => {
  const secret = await player.readSecret();
  await player.placePegs(1, secret);
  await startRecording(page);
  await player.completeLine();
  await player.waitForEndButtons();
  await page.waitForTimeout(2500);
  const { rate, samples } = await stopRecording(page);
  const [first] = soundingRuns(samples);
  assert.ok(first, 'the tune is heard');
  assertFreshWave(samples, first, speakerHz(100), rate, 'the win tune');
  const sweep = Array.from({ length: 19 }, (_, i) => speakerHz(100 * (i + 1)));
  const steps = frequencySteps(samples, rate, first.start, sweep, (15 * rate) / 1000);
  const apart = steps.slice(1).map((step, k) => ms(step - steps[k], rate));
  t.diagnostic(`steps ${range(apart)} apart`);
  for (const [k, gap] of apart.entries()) {
    const to = sweep[k + 1].toFixed(2);
    const what = `the step to ${to} Hz comes ${gap} ms after the one before`;
    assert.ok(Math.abs(gap - 15) <= TOLERANCE_MS, what);
  }
});

test("the loss tune's crossings follow its fall to the end", async (t) => {
  const l = screen.layout;
  await screen.click(middleOf(l.play_again_button));
  await player.startGame();
  const dialog = await player.openDialog('end_game_button');
  await startRecording(page);
  await screen.click(dialog.first);
  await player.waitForEndButtons();
  await page.waitForTimeout(1500);
  const { rate, samples } = await stopRecording(page);
  const runs = soundingRuns(samples);
  assert.ok(runs.length > 0, 'the tune is heard');
  const { start, end } = runs[0];
  assertFreshWave(samples, runs[0], lossHz(0), rate, 'the loss tune');
  const peak = Math.max(...samples.slice(start, end).map(Math.abs));
  // The wave as long as the tune, and in one piece: what sounds after it is not the tune.
  const length = ms(end - start, rate);
  t.diagnostic(`the tune lasts ${length.toFixed(3)} ms`);
  assert.ok(Math.abs(length - 667) <= 2, `the loss tune lasts ${length} ms`);
  const crossings = swingCrossings(samples, start, end, peak);
  const width = rate / 100;
  for (let w = 0; w < 667; w += 10) {
    const lo = start + (w * rate) / 1000;
    if (rate / (2 * lossHz(w + 9.99)) > width) continue; // not a half-cycle in the window
    const inside = crossings.flatMap((c, i) => (c >= lo && c < lo + width ? [i] : []));
    assert.ok(inside.length > 0, `no crossing from ${w} ms on`);
    const first = Math.max(inside[0] - 1, 0);
    const last = Math.min(inside.at(-1) + 1, crossings.length - 1);
    const measured = ((last - first) * rate) / (2 * (crossings[last] - crossings[first]));
    let sum = 0;
    const [from, to] = [Math.round(crossings[first]), Math.round(crossings[last])];
    for (let f = from; f < to; ++f) sum += lossHz(ms(f - start, rate));
    const expected = sum / (to - from);
    const what = `from ${w} ms: ${measured.toFixed(1)} Hz, the tune ${expected.toFixed(1)} Hz`;
    assert.ok(Math.abs(measured - expected) <= 0.1 * expected, what);
  }
});
