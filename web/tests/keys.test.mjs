// The page played with the keyboard alone, in headless Chromium: the key that starts the
// program is the program's (no focus moves, and it does not also answer the introduction),
// the focus stays on the game while it runs and F6 goes to the page's controls and back, a
// whole game is won by keys, the end moves the focus to "play again", and the keys table the
// module holds is shown and F1 opens it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openPage, rigStart, Screen, startBrowser } from './support.mjs';

// The game the keys play: four pegs of six colours, as the desktop's keyboard game.
const GAME = ['-c6', '-v4'];
const PANEL = 8;
const WHITE = 15;
const BLACK = 0;

// The rows of the screen the canvas shows: 400 for the text screen, 480 or 350 for graphics.
const rows = (page) =>
  page.evaluate(() => {
    const { width, height } = document.getElementById('screen');
    return (height * 640) / width;
  });
const graphicsShown = () => {
  const { width, height } = document.getElementById('screen');
  return (height * 640) / width !== 400;
};

const active = (page) =>
  page.evaluate(() => {
    const { activeElement: element } = document;
    return element.id || element.tagName.toLowerCase();
  });

describe('the page by keyboard alone', () => {
  let session;
  let rig;
  before(async () => {
    session = await startBrowser();
    rig = rigStart(GAME);
  });
  after(() => session.close());

  // Starts the program with Tab, as a keyboard user's first key, and answers the introduction
  // with Return.
  async function startedByKeys(page) {
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.getElementById('console').innerText.length > 0);
    assert.equal(await active(page), 'stage', 'the starting Tab moved the focus');
    assert.match(await page.locator('#console').innerText(), /hit return to continue\.\.\.$/);
    await page.keyboard.press('Enter');
    await page.waitForFunction(graphicsShown);
  }

  test('a whole game won by keys, and the end focuses "play again"', async () => {
    const { page, context, errors } = await openPage(session, `?args=${GAME.join('%20')}`);
    await startedByKeys(page);
    const l = rig.layout;
    const screen = new Screen(page, l);
    let count = 2; // the Tab that started the program and the introduction's Return
    const press = async (...keys) => {
      for (const key of keys) {
        await page.keyboard.press(key);
        count += 1;
      }
    };
    const tip = [l.guess_x[0] - 2 * l.peg_radius, l.line_y[0]]; // line 1's marker
    await press('Enter'); // "start game"
    await screen.waitForColor(tip, WHITE, 'the marker of line 1');
    await press('c', 'i'); // "cheat", "I cheat!"
    const reveal = l.reveal_pegs.map(({ x, y }) => [x, y]);
    await screen.waitFor(reveal[0], (c) => c !== PANEL, 'the code revealed');
    const secret = await screen.colors(reveal);
    await screen.waitForColor(reveal[0], PANEL, 'the code hidden again');
    const digit = (color) => String((l.palette.indexOf(color) + 1) % 10);
    // From the cheat button, where the dialog left the focus, back to the first hole.
    await press('ArrowLeft');
    const lines = [[...secret.slice(1), secret[0]], secret];
    for (const [n, colors] of lines.entries()) {
      for (const [column, color] of colors.entries()) {
        await press(digit(color), ' ');
        await screen.waitForColor([l.guess_x[column], l.line_y[n]], color, `peg ${column}`);
        if (column + 1 < colors.length) await press('ArrowRight');
      }
      await press('Enter'); // "line complete"
    }
    const ratings = (n) => screen.colors(l.rating_slot_x.map((x) => [x, l.line_y[n]]));
    await screen.waitFor(
      [l.exit_button.right + 2, l.exit_button.bottom + 2],
      (c) => c === 3,
      'the end buttons',
      8000,
    );
    assert.deepEqual(await ratings(0), Array(secret.length).fill(WHITE));
    assert.deepEqual(await ratings(1), Array(secret.length).fill(BLACK));
    await press('e'); // "exit"
    await page.waitForSelector('body[data-state=ended]');
    assert.equal(await page.locator('#end').getAttribute('data-status'), '4');
    assert.equal(await active(page), 'again');
    console.log(`keys for the won game in the page: ${count}`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the Return that starts the program does not also answer the introduction', async () => {
    const { page, context } = await openPage(session);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('console').innerText.length > 0);
    await page.waitForTimeout(300);
    assert.equal(await rows(page), 400, 'the introduction was answered: graphics show');
    assert.equal(await active(page), 'stage');
    await page.keyboard.press('Enter');
    await page.waitForFunction(graphicsShown);
    await context.close();
  });

  test('while a game runs the focus stays on it, and F6 goes to the controls and back', async () => {
    const { page, context } = await openPage(session);
    await startedByKeys(page);
    const screen = new Screen(page, rig.layout);
    // The game's focus moves to the second radio circle, and our cursor with it.
    await page.keyboard.press('Tab');
    const circle = [Math.floor(rig.layout.getmaxx / 2) + 45, Math.trunc(rig.layout.multiple_radio_y)];
    await page.waitForFunction(() => !document.getElementById('cursor').hidden);
    let at = await screen.cursorAt();
    for (let tries = 0; tries < 50 && String(at) !== String(circle); ++tries) {
      await page.waitForTimeout(20);
      at = await screen.cursorAt();
    }
    assert.deepEqual(at, circle, 'our cursor is not on the focused radio circle');
    assert.equal(await active(page), 'stage', 'Tab left the game');
    await page.keyboard.press('F6');
    assert.equal(await active(page), 'summary', 'F6 did not reach the page controls');
    const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(ring, 'none', 'the focused control shows no focus ring');
    await page.keyboard.press('F6');
    assert.equal(await active(page), 'stage', 'F6 did not go back to the game');
    await context.close();
  });

  test('the keys table is the module\'s, and F1 shows and hides it', async () => {
    const { page, context } = await openPage(session);
    const rows = await page.locator('#keys tbody tr').evaluateAll((trs) =>
      trs.map((tr) => [...tr.cells].map((cell) => cell.textContent).join('\t')),
    );
    assert.ok(rows.length >= 10, `the keys table has ${rows.length} rows`);
    assert.match(rows[0], /^Tab, Shift\+Tab\t/);
    assert.ok(rows.some((row) => row.startsWith('F1\t')));
    const shown = () => page.locator('#keys').isVisible();
    assert.equal(await shown(), false);
    await page.keyboard.press('F1');
    assert.equal(await shown(), true);
    assert.equal(await page.locator('#keys-button').getAttribute('aria-expanded'), 'true');
    await page.keyboard.press('F1');
    assert.equal(await shown(), false);
    await page.click('#keys-button');
    assert.equal(await shown(), true);
    const state = await page.evaluate(() => document.body.dataset.state);
    assert.equal(state, 'start', "the bar's button started the program");
    await context.close();
  });
});
