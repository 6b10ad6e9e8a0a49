// Sharp at every scale: the whole factor the picture is enlarged by before the browser smooths
// it, and the blur of the holes' rims in what the page shows, at a scale below 2 that is not
// whole (a 1280 x 720 window) and at a whole one.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { prescale } from '../screen.js';
import { edgeBlur, openPage, rigStart, startBrowser, startProgram } from './support.mjs';

test('the enlargement before smoothing', () => {
  const cases = [
    [0.6, 1],
    [1, 1],
    [1.01, 2],
    [1.4375, 2],
    [1.99, 2],
    [2, 2],
    [2.9, 2],
    [3, 3],
    [4.5, 4],
  ];
  for (const [scale, factor] of cases) assert.equal(prescale(scale), factor, `scale ${scale}`);
});

describe("the rims of line 1's holes in a screenshot", () => {
  let session;
  let layout;
  before(async () => {
    session = await startBrowser();
    ({ layout } = rigStart([]));
  });
  after(() => session.close());

  async function blurAt(viewport, fit) {
    const { context, page } = await openPage(session, '', { device: { viewport } });
    if (fit) await fit(page);
    await startProgram(page);
    await page.waitForTimeout(200); // the first frame is drawn
    const l = layout;
    const spacing = l.guess_x[1] - l.guess_x[0];
    const [x0, x1] = [l.guess_x[0] - spacing, l.guess_x.at(-1) + spacing];
    const blur = await edgeBlur(page, 480, l.line_y[0], x0, x1);
    const canvas = await page.evaluate(() => document.getElementById('screen').width);
    await context.close();
    return { blur, canvas };
  }

  test('at 1280 x 720: twice enlarged, then smoothed down', async () => {
    const { blur, canvas } = await blurAt({ width: 1280, height: 720 });
    assert.equal(canvas, 1280);
    assert.ok(blur.edges >= 10, `edges met: ${blur.edges}`);
    assert.ok(blur.mean <= 1.2 && blur.max <= 2, `blurred pixels an edge: ${JSON.stringify(blur)}`);
  });

  test('at a whole scale: exact', async () => {
    // The stage made exactly 1280 x 960 below the bar.
    const fit = async (page) => {
      const bar = await page.locator('#bar').boundingBox();
      await page.setViewportSize({ width: 1280, height: Math.ceil(960 + bar.height) });
    };
    const { blur } = await blurAt({ width: 1280, height: 1000 }, fit);
    assert.deepEqual([blur.max, blur.mean], [0, 0], JSON.stringify(blur));
  });
});
