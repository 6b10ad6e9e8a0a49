// Loading and failing, in headless Chromium: nothing invites a click before the program has
// loaded; a program that cannot load (its files broken on purpose on the way to the page, or
// no WebAssembly) and an error during play each leave a plain sentence, whole on a phone's
// screen, and never the runtime's own text.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Player } from './player.mjs';
import {
  openPage,
  readyToStart,
  rigStart,
  Screen,
  startBrowser,
  startProgram,
} from './support.mjs';

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 };
const RUNTIME_WORDS = /RuntimeError|CompileError|Aborted|wasm|TypeError|SyntaxError|undefined/;

let session;
before(async () => {
  session = await startBrowser();
});
after(() => session.close());

const state = (page) => page.evaluate(() => document.body.dataset.state);

test('while the program loads the page is quiet, and a click starts nothing', async () => {
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  const prepare = (context) =>
    context.route('**/kelvora.wasm', async (route) => {
      await held;
      await route.continue();
    });
  const { context, page } = await openPage(session, '', { prepare, loaded: false });
  await page.waitForSelector('#start');
  assert.equal(await state(page), 'loading');
  assert.equal(await page.locator('#start').innerText(), 'loading…');
  await page.click('#start');
  await page.keyboard.press('Enter');
  assert.equal(await state(page), 'loading');
  release();
  await readyToStart(page);
  assert.equal(await page.locator('#start').innerText(), 'click, tap or press a key to start');
  await page.click('#start');
  await page.waitForFunction(() => document.getElementById('console').innerText !== '');
  await context.close();
});

// The page's text where it failed: the sentence must be there, whole, inside the viewport.
async function failure(page) {
  await page.waitForSelector('body[data-state=failed]', { timeout: 10000 });
  const sentence = page.locator('#failure p:visible');
  assert.equal(await sentence.count(), 1, 'one sentence says what happened');
  const [box, reload] = [await sentence.boundingBox(), await page.locator('.reload').boundingBox()];
  const { width, height } = page.viewportSize();
  for (const b of [box, reload]) {
    assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width && b.y + b.height <= height,
      `${JSON.stringify(b)} lies inside the ${width} x ${height} viewport`);
  }
  const text = await page.locator('body').innerText();
  assert.doesNotMatch(text, RUNTIME_WORDS);
  assert.doesNotMatch(text, /click, tap or press a key/);
  return sentence.innerText();
}

describe('a program that cannot load says so in a plain sentence', () => {
  const broken = (file, answer) => (context) =>
    context.route(`**/${file}`, (route) => route.fulfill(answer));
  const unloadable = /could not be loaded/;
  const cases = [
    ['a missing .wasm', { prepare: broken('kelvora.wasm', { status: 404 }) }, unloadable],
    [
      'a damaged .wasm',
      { prepare: broken('kelvora.wasm', { contentType: 'application/wasm', body: 'not wasm' }) },
      unloadable,
    ],
    ['a missing script', { prepare: broken('kelvora.js', { status: 404 }) }, unloadable],
    [
      'a script error',
      { prepare: broken('kelvora.js', { contentType: 'text/javascript', body: 'export (' }) },
      unloadable,
    ],
    ["a missing page's script", { prepare: broken('host.js', { status: 404 }) }, unloadable],
    [
      'no WebAssembly',
      { init: () => delete globalThis.WebAssembly },
      /needs WebAssembly.*another\s+browser/s,
    ],
  ];
  for (const [name, options, sentence] of cases) {
    test(name, async () => {
      const { context, page } = await openPage(session, '', {
        ...options,
        loaded: false,
        device: PHONE,
      });
      assert.match(await failure(page), sentence);
      assert.match(await failure(page), /[Rr]eload|another browser/);
      await context.close();
    });
  }
});

test('an error during play ends the run with a plain sentence', async () => {
  // The speaker's call into the page fails once the test says so, as a trap in the program
  // would: the next error beep stops the run. (The glue is minified; the host's method names
  // are all that stays of it as written.)
  const prepare = (context) =>
    context.route('**/kelvora.js', async (route) => {
      const response = await route.fetch();
      const trap = '(() => { throw new WebAssembly.RuntimeError("unreachable"); })()';
      const body = (await response.text()).replace(
        '.host.tone(',
        `.host[globalThis.kelvoraFault ? ${trap} : 'tone'](`,
      );
      assert.notEqual(body, await response.text(), 'the call to patch is there');
      await route.fulfill({ response, body });
    });
  const { context, page } = await openPage(session, '', { prepare, device: PHONE });
  const { layout, dialogs } = rigStart([]);
  await startProgram(page);
  const screen = new Screen(page, layout);
  await new Player(screen, dialogs).startGame();
  await page.evaluate(() => {
    globalThis.kelvoraFault = true;
  });
  await screen.click([layout.guess_x[0], layout.line_y[4]]);
  assert.match(await failure(page), /stopped because of an error/);
  assert.equal(await page.locator('#display').isHidden(), true);
  await context.close();
});
