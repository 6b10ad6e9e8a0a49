// Phones and tablets, in Chromium's touch emulation at a phone's size: the picture as large
// as the screen allows, the hints, the magnifier under a finger, a finger that acts where it
// is lifted (a whole game on the largest board played so), the arrow after a touch, and the
// page's hygiene while a game runs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Player } from './player.mjs';
import {
  endStatus,
  openPage,
  PALETTE,
  rigStart,
  Screen,
  startBrowser,
  startProgram,
} from './support.mjs';

const LANDSCAPE = { width: 844, height: 390 };
const PORTRAIT = { width: 390, height: 844 };
const phone = (viewport) => ({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const LARGEST = ['-h30', '-v8', '-c10'];
const query = (args) => `?args=${encodeURIComponent(args.join(' '))}`;

let session;
before(async () => {
  session = await startBrowser();
});
after(() => session.close());

// One finger through the browser's touch input: down at `from`, sliding to `to` in a few
// steps, up there; `whileDown` runs with the finger at `to`.
async function slide(cdp, from, to, whileDown) {
  const touch = (type, at) =>
    cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: at ? [{ x: at.x, y: at.y, id: 1, radiusX: 8, radiusY: 8 }] : [],
    });
  await touch('touchStart', from);
  for (const t of [1 / 3, 2 / 3, 1]) {
    await touch('touchMove', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
  }
  if (whileDown) await whileDown();
  await touch('touchEnd', null);
}

// Every press a finger that comes down 4 CSS pixels off its target and slides onto it.
class SlidingScreen extends Screen {
  constructor(page, layout, cdp) {
    super(page, layout, { touch: true });
    this.cdp = cdp;
  }

  async pressAgain() {
    const { x, y } = this.last;
    await slide(this.cdp, { x: x + 4, y: y - 4 * Math.SQRT1_2 }, { x, y });
  }
}

async function phonePage(viewport, args = []) {
  const opened = await openPage(session, args.length ? query(args) : '', {
    device: phone(viewport),
  });
  const cdp = await opened.context.newCDPSession(opened.page);
  return { ...opened, cdp };
}

const rect = (page, selector) => page.locator(selector).boundingBox();

describe('the picture as large as the screen allows', () => {
  test('held sideways: full height, the bar beside it, and what a tap stands for', async () => {
    const { context, page } = await phonePage(LANDSCAPE);
    const hint = page.locator('#tap-hint');
    assert.equal(await hint.isVisible(), false, 'no hint before the start');
    await page.click('#start');
    await page.waitForFunction(() => document.getElementById('console').innerText !== '');
    assert.equal(await hint.isVisible(), true, 'a tap is Return on the text screen');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('display').hidden);
    const box = await rect(page, '#box');
    assert.deepEqual([box.height, box.width], [390, 520]);
    const bar = await rect(page, '#bar');
    assert.ok(bar.x >= box.x + box.width, 'the bar lies beside the picture');
    await page.waitForFunction(() => !document.body.hasAttribute('data-reading'));
    assert.equal(await hint.isVisible(), false, 'in the game a tap is a click');
    assert.equal(await page.locator('#turn-hint').isVisible(), false);
    await context.close();
  });

  test('held upright: a tap below the picture starts; full width, and a hint to turn', async () => {
    const { context, page } = await phonePage(PORTRAIT);
    await page.touchscreen.tap(PORTRAIT.width / 2, PORTRAIT.height - 100);
    await page.waitForFunction(() => document.getElementById('console').innerText !== '');
    await page.keyboard.press('Enter');
    const box = await rect(page, '#box');
    assert.equal(box.width, 390);
    assert.ok(Math.abs(box.height - 292.5) < 0.5, `a 4:3 picture, ${box.height} high`);
    assert.equal(await page.locator('#turn-hint').isVisible(), true);
    const hint = await rect(page, '#turn-hint');
    assert.ok(hint.y + hint.height <= PORTRAIT.height, 'the hint is on the screen');
    await context.close();
  });
});

describe('a finger at -h30 -v8 -c10', () => {
  let rig;
  before(() => {
    rig = rigStart(LARGEST);
  });

  test('wins a whole game with touches that come down 4 CSS pixels off', async () => {
    const { context, page, cdp, errors } = await phonePage(LANDSCAPE, LARGEST);
    await startProgram(page);
    const screen = new SlidingScreen(page, rig.layout, cdp);
    const player = new Player(screen, rig.dialogs);
    await player.startGame();
    const secret = await player.readSecret();
    await player.placePegs(1, secret);
    await player.completeLine();
    await player.exit();
    assert.equal(await endStatus(page), '4');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('shows the magnifier while down, and a slide off a hole places no peg', async () => {
    const { context, page, cdp } = await phonePage(LANDSCAPE, LARGEST);
    await startProgram(page);
    const screen = new SlidingScreen(page, rig.layout, cdp);
    await new Player(screen, rig.dialogs).startGame();
    const l = rig.layout;
    const hole = [l.guess_x[0], l.line_y[0]];
    const between = (l.guess_x[0] + l.guess_x[1]) / 2; // no hole there
    const [empty] = await screen.colors([hole]);
    const at = await screen.pagePoint(hole);
    const away = await screen.pagePoint([between, l.line_y[0]]);
    let seen;
    await slide(cdp, at, away, async () => {
      await page.waitForFunction(() => !document.getElementById('magnifier').hidden);
      seen = await page.evaluate(() => {
        const m = document.getElementById('magnifier');
        const c = m.getContext('2d');
        // Left of the arrow's tip: the picture, three times larger.
        const left = c.getImageData(m.width / 2 - 20, m.height / 2, 1, 1).data;
        return { box: m.getBoundingClientRect().toJSON(), left: Array.from(left) };
      });
    });
    const { left, right, top, bottom } = seen.box;
    const covers = left <= away.x && away.x <= right && top <= away.y && away.y <= bottom;
    assert.ok(!covers, `the magnifier ${JSON.stringify(seen.box)} leaves the finger free`);
    const ratio = await page.evaluate(() => devicePixelRatio);
    const scale = (await rect(page, '#screen')).width / 640;
    const back = [between - Math.ceil(20 / (3 * scale * ratio)), hole[1]];
    const [want] = await screen.colors([back]);
    const rgb = (seen.left[0] << 16) | (seen.left[1] << 8) | seen.left[2];
    assert.equal(rgb, PALETTE[want], 'the magnified picture');
    await page.waitForFunction(() => document.getElementById('magnifier').hidden);
    await page.waitForTimeout(400);
    assert.deepEqual(await screen.colors([hole]), [empty], 'no peg where the finger came down');
    // The same touch lifted on the hole places one.
    await screen.click(hole);
    await screen.waitFor(hole, (c) => c !== empty, 'the peg placed');
    await context.close();
  });
});

test('the arrow hides when a touch ends and comes back with the mouse', async () => {
  const { context, page, cdp } = await phonePage(LANDSCAPE);
  const { layout, dialogs } = rigStart([]);
  await startProgram(page);
  const screen = new SlidingScreen(page, layout, cdp);
  await page.waitForFunction(() => !document.getElementById('cursor').hidden);
  await new Player(screen, dialogs).startGame();
  assert.equal(await page.locator('#cursor').isHidden(), true);
  await screen.move([300, 200]);
  await page.waitForFunction(() => !document.getElementById('cursor').hidden);
  await context.close();
});

test('while a game runs no menu, no scrolling keys and no selection', async () => {
  const { context, page } = await phonePage(LANDSCAPE);
  await startProgram(page);
  const prevented = await page.evaluate(() => {
    const display = document.getElementById('display');
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
    display.dispatchEvent(menu);
    const keys = [' ', 'ArrowDown', 'PageDown', 'End'].map((key) => {
      const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
      document.getElementById('stage').dispatchEvent(event);
      return event.defaultPrevented;
    });
    const style = getComputedStyle(document.getElementById('stage'));
    return { menu: menu.defaultPrevented, keys, select: style.userSelect };
  });
  assert.deepEqual(prevented, { menu: true, keys: [true, true, true, true], select: 'none' });
  await context.close();
});
