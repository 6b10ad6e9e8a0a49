// The speaker models in the page: the square model makes no filter; the cone, chosen in the
// options form and remembered, has the program hand the page's speaker its filter sections
// for the page's sample rate, and the page's Speaker then shapes a square as the design says.
// Measured on an OfflineAudioContext: the fundamental of each tone through the cone against
// the same tone square, beside the third-order Butterworth magnitudes at the frequency the
// bilinear transform sees (within 0.1 dB) and at the frequency itself (within 1 dB, in the
// pass band from corner to corner).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openPage, startBrowser, startProgram } from './support.mjs';

// Keeps the coefficients of every IIR filter the page makes, and the rate they run at.
function recordFilters() {
  const Made = IIRFilterNode;
  window.kelvoraFilters = [];
  window.IIRFilterNode = class extends Made {
    constructor(context, options) {
      super(context, options);
      window.kelvoraFilters.push({ rate: context.sampleRate, ...options });
    }
  };
}

// The cone's response in dB at `hz` for `rate`, from the Butterworth magnitudes
// |H|^2 = r^6 / (1 + r^6) (high-pass) and 1 / (1 + r^6) (low-pass) at the ratio r of the
// frequency to each corner; `warped` takes the ratio as the bilinear transform sees it.
function coneDb(hz, rate, warped) {
  const ratio = (corner) =>
    warped ? Math.tan((Math.PI * hz) / rate) / Math.tan((Math.PI * corner) / rate) : hz / corner;
  const high = ratio(120) ** 6;
  const low = ratio(4300) ** 6;
  return 10 * Math.log10(high / (1 + high) / (1 + low));
}

let session;
before(async () => {
  session = await startBrowser();
});
after(() => session.close());

test('the cone, chosen in the form, shapes the square as the design says', async (t) => {
  const { context, page } = await openPage(session, '', { init: recordFilters });
  await startProgram(page);
  assert.deepEqual(await page.evaluate(() => window.kelvoraFilters), [], 'square: no filter');

  await page.click('#bar summary');
  await page.check('#speaker-cone');
  assert.match(await page.inputValue('#args'), /^--speaker=cone$/);
  await page.close();
  const again = await context.newPage(); // the bare address: the remembered options
  await again.goto(session.url);
  await startProgram(again);
  assert.equal(await again.isChecked('#speaker-cone'), true);
  assert.equal(await again.evaluate(() => window.kelvoraFilters.length), 4, 'four sections');

  const frequencies = [50, 120, 440, 1000, 4300, 10000];
  const { rate, measured } = await again.evaluate(async (hzs) => {
    const { Speaker } = await import('./speaker.js');
    const sections = window.kelvoraFilters
      .slice(0, 4)
      .flatMap(({ feedforward, feedback }) => [...feedforward, ...feedback.slice(1)]);
    const { rate } = window.kelvoraFilters[0];
    // The fundamental's size over the last second (a whole number of periods) of a tone.
    const fundamental = async (hz, shaped) => {
      const offline = new OfflineAudioContext(1, Math.round(1.5 * rate), rate);
      const speaker = new Speaker(offline);
      speaker.wake = () => {}; // an offline context runs only when rendered
      speaker.time(40_000, 1_000_000, 0.25); // what the web host hands over at its start
      if (shaped) speaker.shape(sections);
      speaker.tone(0, hz, 0);
      const samples = (await offline.startRendering()).getChannelData(0);
      let re = 0;
      let im = 0;
      for (let n = 0, from = samples.length - rate; n < rate; ++n) {
        const phase = (2 * Math.PI * hz * n) / rate;
        re += samples[from + n] * Math.cos(phase);
        im -= samples[from + n] * Math.sin(phase);
      }
      return Math.hypot(re, im);
    };
    const measured = [];
    for (const hz of hzs) {
      measured.push(20 * Math.log10((await fundamental(hz, true)) / (await fundamental(hz, false))));
    }
    return { rate, measured };
  }, frequencies);
  for (const [i, hz] of frequencies.entries()) {
    const [db, design, analog] = [measured[i], coneDb(hz, rate, true), coneDb(hz, rate, false)];
    t.diagnostic(`${hz} Hz at ${rate} Hz: ${db.toFixed(2)} dB (design ${design.toFixed(2)}, analog ${analog.toFixed(2)})`);
    assert.ok(Math.abs(db - design) <= 0.1, `${hz} Hz: ${db} dB, the design ${design} dB`);
    if (hz >= 120 && hz <= 4300) {
      assert.ok(Math.abs(db - analog) <= 1, `${hz} Hz: ${db} dB, the analog ${analog} dB`);
    }
  }
});
