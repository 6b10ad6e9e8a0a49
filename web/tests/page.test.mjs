// The page around the program, in headless Chromium: options from the address and the form
// that builds it, buttons released when the pointer is lost, and a device with no pointer.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Player } from './player.mjs';
import {
  endStatus,
  middleOf,
  openPage,
  rigStart,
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

describe('the options from the address', () => {
  const cases = [
    { query: '?args=-h20+-v6%20-m', args: ['-h20', '-v6', '-m'] },
    { query: '?args=%20%20-e%20%20-c4++', args: ['-e', '-c4'] },
    { query: '?args=-h%2B9', args: ['-h+9'] }, // a literal plus reaches the program
  ];
  for (const { query, args } of cases) {
    test(`${query} starts as the rig does with ${JSON.stringify(args)}`, async () => {
      const { context, page } = await openPage(session, query);
      const { layout, shot } = rigStart(args);
      await startProgram(page);
      const shown = await waitForShot(page, shot, layout.getmaxy + 1);
      assert.equal(shown.count, 0, `the screen differs from the rig's at ${shown.first}`);
      await context.close();
    });
  }
});

test('the options form builds the address and restarts with it', async () => {
  const { context, page } = await openPage(session, '?args=-a');
  assert.equal(await page.inputValue('#args'), '-a');
  await page.click('#bar summary');
  await page.fill('#opt-h', '20');
  await page.fill('#opt-v', '6');
  await page.check('#opt-m');
  assert.equal(await page.inputValue('#args'), '-h20 -v6 -m');
  await Promise.all([page.waitForURL(/\?args=/), page.click('#options button[type=submit]')]);
  assert.equal(new URL(page.url()).search, '?args=-h20+-v6+-m');
  const { layout, shot } = rigStart(['-h20', '-v6', '-m']);
  await startProgram(page);
  const shown = await waitForShot(page, shot, layout.getmaxy + 1);
  assert.equal(shown.count, 0, `the screen differs from the rig's at ${shown.first}`);
  await context.close();
});

describe('a button held down is let go when the pointer is lost', () => {
  const ways = {
    'the window losing focus': () => window.dispatchEvent(new Event('blur')),
    'the pointer cancelled': () =>
      document
        .getElementById('display')
        .dispatchEvent(new PointerEvent('pointercancel', { isPrimary: true, pointerId: 1 })),
    // The loss shows at the next pointer event.
    'the capture lost': () => document.getElementById('display').releasePointerCapture(1),
  };
  for (const [name, lose] of Object.entries(ways)) {
    test(name, async () => {
      const { context, page } = await openPage(session);
      const { layout, dialogs } = rigStart([]);
      await startProgram(page);
      const screen = new Screen(page, layout);
      const player = new Player(screen, dialogs);
      await player.startGame();
      // "cheat" waits for the button to come up before it asks.
      const { box, buttons } = dialogs.cheat_button;
      const rim = [box.left, Math.floor((box.top + box.bottom) / 2)];
      const [x, y] = middleOf(layout.cheat_button);
      await screen.move([x, y]);
      await page.mouse.down();
      await screen.move([x + 4, y]); // a capture takes effect at the next pointer event
      await page.waitForTimeout(300);
      assert.notEqual((await screen.colors([rim]))[0], 3, 'no dialog while the button is held');
      await page.evaluate(lose);
      // Onto the dialog's "ok..." with the button still down: that is no new press.
      await screen.move(middleOf(buttons[1].outline));
      await screen.waitForColor(rim, 3, 'the dialog once the button is let go');
      await page.mouse.up();
      await page.waitForTimeout(300);
      assert.equal((await screen.colors([rim]))[0], 3, 'the dialog waits for a click');
      await context.close();
    });
  }
});

test('with no pointing device the page shows what the program prints, and status 2', async () => {
  const noPointer = () => {
    const query = window.matchMedia.bind(window);
    window.matchMedia = (media) =>
      media === '(any-pointer: none)' ? { matches: true, media } : query(media);
  };
  const { context, page } = await openPage(session, '', { init: noPointer });
  await startProgram(page);
  assert.equal(await endStatus(page), '2');
  const line = 'Kelvora needs a mouse to be run, sorry...\n';
  assert.equal(await page.locator('#console').innerText(), line);
  assert.equal(await page.locator('#display').isHidden(), true);
  await context.close();
});

test('full screen gives the stage the whole screen and the largest 4:3 picture', async () => {
  const { context, page } = await openPage(session);
  await startProgram(page);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
  const box = await page.locator('#box').boundingBox();
  const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
  const fitted = Math.min(width, Math.floor((height * 4) / 3));
  assert.deepEqual([box.width, box.height], [fitted, Math.floor((fitted * 3) / 4)]);
  assert.deepEqual([box.x, box.y], [(width - fitted) / 2, Math.floor((height - box.height) / 2)]);
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await context.close();
});
