// The tone clock's anchoring, without a browser: stamps in microseconds on the page's clock,
// audio time in seconds, results checked as the whole frames the browser would start them at.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ToneClock } from '../speaker.js';

const RATE = 48000;
const TIMING = { lead: 0.04, fresh: 1, margin: 0.01 };
const LEAD = 1920; // 40 ms
const MARGIN = 480; // 10 ms
const frameOf = (change) => Math.ceil(change.time * RATE);

// Each step is [stamp, hz, page clock, audio clock, the frame expected], or 'stop' when the
// audio clock rests.
const cases = [
  {
    what: 'the first tone lands lead ahead; the changes keep their stamps spacing',
    // The program runs ahead of the page's clock (now = 1 s) by up to a few tens of ms.
    steps: [
      [1_000_000, 440, 1_000_000, 2.0, 96000 + LEAD],
      [1_005_000, 0, 1_000_000, 2.0, 96000 + LEAD + 240],
      [1_006_000, 440, 1_000_000, 2.0, 96000 + LEAD + 288],
      [1_030_000, 0, 1_000_000, 2.0, 96000 + LEAD + 1440],
    ],
  },
  {
    what: 'a tone after a short silence stays on the timeline of the sound before',
    steps: [
      [0, 440, 0, 0, LEAD],
      [5_000, 0, 5_000, 0.02, LEAD + 240],
      [6_000, 440, 6_000, 0.035, LEAD + 288],
      [11_000, 0, 11_000, 0.035, LEAD + 528],
    ],
  },
  {
    what: 'a change behind the audio inside a sound plays at once; later ones keep their spacing',
    // 100 ms on by the page's clock, 200 ms by the audio's: the stamp's frame has gone out.
    steps: [
      [0, 440, 0, 0, LEAD],
      [100_000, 880, 100_000, 0.2, 9600 + MARGIN],
      [105_000, 660, 105_000, 0.2, 9600 + MARGIN + 240],
      [106_000, 0, 106_000, 0.2, 9600 + MARGIN + 288],
    ],
  },
  {
    what: 'a change within the margin inside a sound plays margin ahead, not lead ahead',
    steps: [
      [0, 440, 0, 0, LEAD],
      [30_000, 880, 30_000, 0.065, 3120 + MARGIN],
      [45_000, 0, 45_000, 0.065, 3120 + MARGIN + 720],
    ],
  },
  {
    what: 'a tone after silence that would land too close is anchored afresh, lead ahead',
    steps: [
      [0, 440, 0, 0, LEAD],
      [5_000, 0, 5_000, 0, LEAD + 240],
      [50_000, 440, 50_000, 0.2, 9600 + LEAD],
      [55_000, 0, 55_000, 0.2, 9600 + LEAD + 240],
    ],
  },
  {
    what: 'after a second of silence the anchor follows the audio clock again',
    // 3 s later by the page's clock; the audio clock has drifted 20 ms behind it.
    steps: [
      [0, 440, 0, 0, LEAD],
      [5_000, 0, 5_000, 0.005, LEAD + 240],
      [3_005_000, 440, 3_005_000, 2.985, 143280 + LEAD],
    ],
  },
  {
    what: 'after the audio clock rests, the next tone is anchored afresh',
    steps: [
      [0, 440, 0, 0, LEAD],
      [5_000, 0, 5_000, 0, LEAD + 240],
      'stop',
      [600_000, 440, 600_000, 0.3, 14400 + LEAD],
    ],
  },
];

test('the clock places each change by its stamp and the sound it belongs to', async (t) => {
  for (const { what, steps } of cases) {
    await t.test(what, () => {
      const clock = new ToneClock(RATE, TIMING);
      const frames = [];
      const expected = [];
      for (const step of steps) {
        if (step === 'stop') {
          clock.stop();
          continue;
        }
        const [at, hz, now, audio, frame] = step;
        frames.push(frameOf(clock.place(at, hz, now, audio)));
        expected.push(frame);
      }
      assert.deepEqual(frames, expected);
    });
  }
});

test('a change on the frame before replaces it, and a repeated tone changes nothing', () => {
  const clock = new ToneClock(RATE, TIMING);
  const on = clock.place(0, 440, 0, 0);
  assert.equal(on.replaces, false);
  const same = clock.place(10, 880, 0, 0); // 10 us later: the same frame
  assert.equal(same.replaces, true);
  assert.equal(frameOf(same), frameOf(on));
  assert.equal(clock.place(20_000, 880, 0, 0), null);
});
