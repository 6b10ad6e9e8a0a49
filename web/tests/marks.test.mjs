// The pegs' marks in the page: off at first; F2 and the options form's box switch them and the
// page remembers the choice; drawn over the canvas on the pegs the screen shows and nowhere
// else, at the canvas's own resolution, and seen in a screenshot of the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Player } from './player.mjs';
import {
  openPage,
  readyToStart,
  rigStart,
  Screen,
  startBrowser,
  startProgram,
} from './support.mjs';

let session;
let rig;
before(async () => {
  session = await startBrowser();
  rig = rigStart([]);
});
after(() => session.close());

// The marks overlay's inked pixels in screen pixels: how many lie on each peg (within its
// radius of its centre), and how many lie on none.
async function inkedPixels(page, pegs, height) {
  return page.evaluate(
    ({ pegs, height }) => {
      const canvas = document.getElementById('marks');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const kx = canvas.width / 640;
      const ky = canvas.height / height;
      const on = pegs.map(() => 0);
      let stray = 0;
      for (let y = 0; y < canvas.height; ++y) {
        for (let x = 0; x < canvas.width; ++x) {
          if (data[(y * canvas.width + x) * 4 + 3] < 128) continue;
          const [sx, sy] = [(x + 0.5) / kx - 0.5, (y + 0.5) / ky - 0.5];
          const i = pegs.findIndex((p) => (sx - p.x) ** 2 + (sy - p.y) ** 2 < p.r * p.r);
          if (i < 0) stray += 1;
          else on[i] += 1;
        }
      }
      return { on, stray, width: canvas.width, hidden: canvas.hidden };
    },
    { pegs, height },
  );
}

test('F2 and the form switch the marks, which stand on the pegs and are remembered', async () => {
  const { page, context, errors } = await openPage(session);
  const box = page.locator('#symbols');
  assert.equal(await box.isChecked(), false, 'off at first');
  await startProgram(page);
  const screen = new Screen(page, rig.layout);
  const player = new Player(screen, rig.dialogs);
  await player.startGame();
  const l = rig.layout;
  const color = l.palette_discs[2].color;
  await player.placePegs(1, [color]);

  await page.keyboard.press('F2');
  assert.equal(await box.isChecked(), true, 'F2 checks the box');
  // The palette's discs (the one picked shown larger), the peg placed, and nothing else.
  const palette = (selected) =>
    l.palette_discs.map((d) => ({ x: d.x, y: d.y, r: d.color === selected ? 13 : 9 }));
  const pegs = [...palette(color), { x: l.guess_x[0], y: l.line_y[0], r: 8 }];
  await page.waitForFunction(() => !document.getElementById('marks').hidden);
  await page.waitForTimeout(100); // the next animation frame draws them
  const inked = await inkedPixels(page, pegs, screen.height);
  assert.equal(inked.stray, 0, 'no mark off the pegs');
  for (const [i, count] of inked.on.entries()) assert.ok(count > 0, `a mark on peg ${i}`);
  const canvasWidth = await page.evaluate(() => document.getElementById('screen').width);
  assert.ok(inked.width >= canvasWidth, 'drawn at the display resolution');

  // A screenshot of the page shows them: the peg placed looks different with them off.
  const r = await page.locator('#screen').boundingBox();
  const clip = {
    x: r.x + ((l.guess_x[0] - 8) * r.width) / 640,
    y: r.y + ((l.line_y[0] - 8) * r.height) / 480,
    width: (16 * r.width) / 640,
    height: (16 * r.height) / 480,
  };
  const marked = await page.screenshot({ clip });
  await page.keyboard.press('F2');
  await page.waitForFunction(() => document.getElementById('marks').hidden);
  const plain = await page.screenshot({ clip });
  assert.notDeepEqual(marked, plain, 'the screenshot shows the mark');
  assert.equal(await box.isChecked(), false, 'F2 again unchecks the box');
  assert.equal(await page.evaluate(() => localStorage.getItem('kelvora.symbols')), 'off');

  // The form's box turns them on again, and the page keeps that for the next visit.
  await page.locator('#bar summary').click();
  await box.check();
  await page.waitForFunction(() => !document.getElementById('marks').hidden);
  await page.reload();
  await readyToStart(page);
  assert.equal(await page.locator('#symbols').isChecked(), true, 'remembered');
  await startProgram(page);
  await new Player(new Screen(page, rig.layout), rig.dialogs).startGame();
  await page.waitForTimeout(100);
  const again = await inkedPixels(page, palette(l.palette_discs[0].color), screen.height);
  assert.equal(again.hidden, false);
  assert.equal(again.stray, 0);
  assert.ok(again.on.every((count) => count > 0), 'the palette marked after the reload');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the host word --symbols in the address turns them on for the run, not for good', async () => {
  const { page, context, errors } = await openPage(session, '?args=--symbols');
  await startProgram(page);
  await new Player(new Screen(page, rig.layout), rig.dialogs).startGame();
  await page.waitForFunction(() => !document.getElementById('marks').hidden);
  assert.equal(await page.locator('#symbols').isChecked(), true);
  assert.equal(await page.evaluate(() => localStorage.getItem('kelvora.symbols')), null);
  assert.deepEqual(errors, []);
  await context.close();
});
