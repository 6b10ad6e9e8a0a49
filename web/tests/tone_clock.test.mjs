// The tone clock's anchoring, without a browser: stamps in microseconds on the page's clock,
// audio time in seconds, results checked as the whole frames the browser would start them at.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ToneClock } from '../speaker.js';

const RATE = 48000;
const frameOf = (change) => Math.ceil(change.time * RATE);

test('changes keep the spacing of their stamps, lead ahead of the audio', () => {
  const clock = new ToneClock(RATE, { lead: 0.04 });
  // The program runs ahead of the page's clock (now = 1 s) by up to a few tens of ms.
  const frames = [
    [1_000_000, 440],
    [1_005_000, 0],
    [1_006_000, 440],
    [1_030_000, 0],
  ].map(([at, hz]) => frameOf(clock.place(at, hz, 1_000_000, 2.0)));
  const first = 96000 + 1920;
  assert.deepEqual(frames, [first, first + 240, first + 288, first + 1440]);
});

test('a change that would land too close to the audio is anchored anew, lead ahead', () => {
  const clock = new ToneClock(RATE, { lead: 0.04, margin: 0.01 });
  assert.equal(frameOf(clock.place(0, 440, 0, 0)), 1920);
  // 100 ms on by the page's clock, 200 ms by the audio's: the old anchor puts the change
  // behind the audio. The changes after it keep their spacing from the new anchor.
  const frames = [
    [100_000, 0],
    [105_000, 440],
  ].map(([at, hz]) => frameOf(clock.place(at, hz, 100_000, 0.2)));
  assert.deepEqual(frames, [9600 + 1920, 9600 + 1920 + 240]);
});

test('after a second of silence the anchor follows the audio clock again', () => {
  const clock = new ToneClock(RATE, { lead: 0.04 });
  clock.place(0, 440, 0, 0);
  clock.place(5_000, 0, 5_000, 0.005);
  // 3 s later by the page's clock; the audio clock has drifted 20 ms behind it.
  const drifted = frameOf(clock.place(3_005_000, 440, 3_005_000, 2.985));
  assert.equal(drifted, Math.round(2.985 * RATE) + 1920);
});

test('a change on the frame before replaces it, and a repeated tone changes nothing', () => {
  const clock = new ToneClock(RATE);
  const on = clock.place(0, 440, 0, 0);
  assert.equal(on.replaces, false);
  const same = clock.place(10, 880, 0, 0); // 10 us later: the same frame
  assert.equal(same.replaces, true);
  assert.equal(frameOf(same), frameOf(on));
  assert.equal(clock.place(20_000, 880, 0, 0), null);
});
