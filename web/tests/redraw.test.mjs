// What a change of the picture costs the page, in headless Chromium: only the pixels that
// changed are handed over and drawn, as the desktop window does, and the canvas still shows
// what the rig shows after the same clicks.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Player } from './player.mjs';
import {
  middleOf,
  openPage,
  rigStart,
  runRig,
  Screen,
  startBrowser,
  startProgram,
  waitForShot,
} from './support.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(() => session.close());

// Records the screen pixels of each picture handed to the page and the canvas pixels of each
// drawing on the screen canvas.
function recordDrawing() {
  window.kelvoraDrawn = { put: [], drawn: [] };
  const { putImageData, drawImage } = CanvasRenderingContext2D.prototype;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (this.canvas.id === '') window.kelvoraDrawn.put.push(image.width * image.height);
    return putImageData.call(this, image, ...rest);
  };
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    if (this.canvas.id === 'screen') {
      const [w, h] = args.length === 9 ? args.slice(7) : [this.canvas.width, this.canvas.height];
      window.kelvoraDrawn.drawn.push(w * h);
    }
    return drawImage.apply(this, args);
  };
}

test('a pick hands over and draws only the marks that move, as the rig shows them', async () => {
  const { layout, dialogs } = rigStart([]);
  const { context, page } = await openPage(session, '', { init: recordDrawing });
  await startProgram(page);
  const player = new Player(new Screen(page, layout), dialogs);
  await player.startGame();
  await page.evaluate(() => Object.values(window.kelvoraDrawn).forEach((list) => list.splice(0)));
  const color = layout.palette[1];
  await player.pick(color);
  await page.waitForTimeout(300);
  const { put, drawn } = await page.evaluate(() => window.kelvoraDrawn);
  const screenPixels = 640 * 480;
  const canvasPixels = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return canvas.width * canvas.height;
  });
  assert.ok(put.length > 0 && drawn.length > 0, 'the pick is shown');
  for (const pixels of put) assert.ok(pixels < screenPixels / 20, `${pixels} pixels handed over`);
  for (const pixels of drawn) assert.ok(pixels < canvasPixels / 20, `${pixels} pixels drawn`);

  const disc = layout.palette_discs.find((d) => d.color === color);
  const click = (point) => `click ${point.join(' ')}\nwait 100`;
  const rig = runRig([], [click(middleOf(layout.start_game_button)), click([disc.x, disc.y])]);
  const shown = await waitForShot(page, rig.shot, layout.getmaxy + 1);
  assert.equal(shown.count, 0, `the screen differs from the rig's at ${shown.first}`);
  await context.close();
});
