// What the browser tests share: the built page served on 127.0.0.1, the system's Chromium
// driven headless, the rig's picture and layout of the same start, and reading and clicking
// the screen canvas in screen pixels.
import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

const REPO = fileURLToPath(new URL('../..', import.meta.url));

// A build folder as scripts/build-folders names it.
function buildFolder(name) {
  const lines = readFileSync(join(REPO, 'scripts', 'build-folders'), 'utf8').split('\n');
  const line = lines.find((l) => l.startsWith(`${name}=`));
  if (!line) throw new Error(`scripts/build-folders names no ${name}`);
  return join(REPO, line.slice(name.length + 1).trim());
}

export const SITE = process.env.KELVORA_SITE ?? join(buildFolder('web_build'), 'site');
const RIG = process.env.KELVORA_RIG ?? join(buildFolder('release_build'), 'kelvora-rig');

// The 16 colours of the screen, as 0xRRGGBB, by colour number.
export const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
  0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

function chromiumOnPath() {
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(folder, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error('chromium is not on the PATH (Debian package chromium)');
}

// A served site and a headless browser, for one test file.
export async function startBrowser() {
  const { server, url } = await serve(SITE);
  const browser = await chromium.launch({
    executablePath: chromiumOnPath(),
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  return {
    browser,
    url,
    site: SITE,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// Runs the rig with `args` on a script of `lines`, then a shot and a dump of the screen at the
// program's next wait for input; with the sentences it says (--say), one a line. `time` is the
// calendar time in seconds when the run starts (--time).
export function runRig(args, lines, { time } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'kelvora-web-'));
  try {
    const [script, shot, dump, say] = ['script', 'shot.png', 'state.json', 'said'].map((f) =>
      join(folder, f));
    writeFileSync(script, [...lines, `shot ${shot}`, `dump ${dump}`, ''].join('\n'));
    const flags = ['--script', script, '--say', say, ...(time === undefined ? [] : ['--time', time])];
    try {
      execFileSync(RIG, [...flags, '--', ...args], { input: '\n', stdio: 'pipe' });
    } catch (error) {
      if (error.status !== 100) throw error; // 100: the script is used up, as expected
    }
    return {
      layout: JSON.parse(readFileSync(dump, 'utf8')),
      shot: readFileSync(shot),
      said: readFileSync(say, 'utf8').split('\n').slice(0, -1),
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The rig's shot of the text screen during the introduction, after the script's `lines`
// (keys typed on the console, say).
export function rigTextShot(lines = []) {
  const folder = mkdtempSync(join(tmpdir(), 'kelvora-web-'));
  try {
    const [script, shot] = ['script', 'text.png'].map((f) => join(folder, f));
    writeFileSync(script, [...lines, `shot ${shot}`, 'key return', ''].join('\n'));
    try {
      execFileSync(RIG, ['--script', script], { stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      if (error.status !== 100) throw error; // 100: the script is used up, as expected
    }
    return readFileSync(shot);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The commands whose dialogs the tests answer.
const DIALOG_COMMANDS = ['cheat_button', 'end_game_button'];

// The rig's run of the same start: its dump (the layout and the places to click) and its shot
// of the screen when the program first waits for input; and, by command button, the dialog
// that the button opens on the first line, as the rig's dump shows it.
export function rigStart(args) {
  const { layout, shot } = runRig(args, []);
  const clickOn = (rect) => `click ${middleOf(rect).join(' ')}\nwait 100`;
  const dialogs = {};
  for (const command of DIALOG_COMMANDS) {
    const opened = runRig(args, [clickOn(layout.start_game_button), clickOn(layout[command])]);
    if (!opened.layout.dialog) throw new Error(`${command} opened no dialog on the rig`);
    dialogs[command] = opened.layout.dialog;
  }
  return { layout, shot, dialogs };
}

// A page of the game; `query` is the address's query part, e.g. '?args=-e'. `init` runs in
// the page before its own scripts; `prepare` gets the context before the page opens (to
// route its requests, say). Unless `loaded` is false, waits until the program has loaded and
// the page invites the first gesture. `device` gives the viewport and touch.
export async function openPage(session, query = '', { hasTouch = false, init, prepare,
  loaded = true, device = {} } = {}) {
  const context = await session.browser.newContext({
    viewport: { width: 1300, height: 1020 },
    hasTouch,
    ...device,
  });
  if (init) await context.addInitScript(init);
  if (prepare) await prepare(context);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(session.url + query);
  if (loaded) await readyToStart(page);
  return { context, page, errors };
}

// Waits until the program is loaded and the page invites the first gesture.
export async function readyToStart(page) {
  await page.waitForSelector('body[data-state=start]');
}

// The start overlay's click, then the introduction's Return.
export async function startProgram(page) {
  await readyToStart(page);
  await page.click('#start');
  await page.waitForFunction(() => document.getElementById('console').innerText.length > 0);
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    () => !document.getElementById('display').hidden || document.body.dataset.state === 'ended',
  );
}

export async function endStatus(page) {
  await page.waitForSelector('body[data-state=ended]', { timeout: 10000 });
  return page.locator('#end').getAttribute('data-status');
}

// The screen of a running game, in screen pixels, with the layout the rig dumped for the
// same start: reading colour numbers off the canvas, waiting for them, clicking or tapping.
export class Screen {
  constructor(page, layout, { touch = false } = {}) {
    this.page = page;
    this.layout = layout;
    this.height = layout.getmaxy + 1;
    this.touch = touch;
  }

  async colors(points) {
    const rgbs = await this.page.evaluate(
      ({ points, height }) => {
        const canvas = document.getElementById('screen');
        const context = canvas.getContext('2d');
        const kx = canvas.width / 640;
        const ky = canvas.height / height;
        return points.map(([x, y]) => {
          const d = context.getImageData(x * kx, y * ky, 1, 1).data;
          return (d[0] << 16) | (d[1] << 8) | d[2];
        });
      },
      { points, height: this.height },
    );
    return rgbs.map((rgb) => PALETTE.indexOf(rgb));
  }

  // Waits until `accept` takes the colour number at `point`; returns it.
  async waitFor(point, accept, what, timeout = 5000) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const [seen] = await this.colors([point]);
      if (accept(seen)) return seen;
      if (Date.now() > deadline) {
        throw new Error(`screen pixel ${point} is colour ${seen} after ${timeout} ms: ${what}`);
      }
      await this.page.waitForTimeout(20);
    }
  }

  waitForColor(point, color, what) {
    return this.waitFor(point, (seen) => seen === color, what ?? `waiting for colour ${color}`);
  }

  // The page point at the middle of a screen pixel.
  async pagePoint([x, y]) {
    const r = await this.page.locator('#screen').boundingBox();
    return { x: r.x + ((x + 0.5) * r.width) / 640, y: r.y + ((y + 0.5) * r.height) / this.height };
  }

  async click(point) {
    this.last = await this.pagePoint(point);
    await this.pressAgain();
  }

  async move(point) {
    const { x, y } = await this.pagePoint(point);
    await this.page.mouse.move(x, y);
  }

  // A click or tap where the last one was: no pointer motion in between.
  async pressAgain() {
    const { x, y } = this.last;
    if (this.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  // Where our drawn cursor's tip is, in screen pixels.
  async cursorAt() {
    const r = await this.page.locator('#screen').boundingBox();
    const c = await this.page.locator('#cursor').boundingBox();
    return [
      Math.round(((c.x - r.x) * 640) / r.width),
      Math.round(((c.y - r.y) * this.height) / r.height),
    ];
  }
}

export function middleOf(rect) {
  return [Math.floor((rect.left + rect.right) / 2), Math.floor((rect.top + rect.bottom) / 2)];
}

// How many pixels of the canvas differ from the PNG (every pixel of the whole-multiple
// enlargement is compared with its screen pixel), and the first that does.
export async function differenceFromShot(page, png, height) {
  return page.evaluate(
    async ({ base64, height }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
        colorSpaceConversion: 'none',
        premultiplyAlpha: 'none',
      });
      const decoded = new OffscreenCanvas(image.width, image.height).getContext('2d');
      decoded.drawImage(image, 0, 0);
      const want = decoded.getImageData(0, 0, image.width, image.height).data;
      const canvas = document.getElementById('screen');
      const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const kx = canvas.width / 640;
      const ky = canvas.height / height;
      if (image.width !== 640 || image.height !== height || kx % 1 || ky % 1) {
        const sizes = `${image.width}x${image.height} against ${canvas.width}x${canvas.height}`;
        return { count: -1, first: sizes };
      }
      let count = 0;
      let first = null;
      for (let y = 0; y < canvas.height; ++y) {
        for (let x = 0; x < canvas.width; ++x) {
          const h = (y * canvas.width + x) * 4;
          const w = (Math.floor(y / ky) * 640 + Math.floor(x / kx)) * 4;
          if (have[h] !== want[w] || have[h + 1] !== want[w + 1] || have[h + 2] !== want[w + 2]) {
            count += 1;
            first ??= `canvas pixel ${x},${y}`;
          }
        }
      }
      return { count, first, kx, ky };
    },
    { base64: png.toString('base64'), height },
  );
}

// Waits until the canvas shows the PNG exactly; the last difference when it does not.
export async function waitForShot(page, png, height, timeout = 5000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const difference = await differenceFromShot(page, png, height);
    if (difference.count === 0 || Date.now() > deadline) return difference;
    await page.waitForTimeout(50);
  }
}

// How soft the picture looks where the screen's colours meet, along the screen row `y` from
// `x0` to `x1` (screen pixels, on a screen `height` high), in a screenshot of the page: a
// pixel that is none of the 16 colours is a blurred one. Returns the edges met (a change of
// colour, or a run of blurred pixels) and their widths in blurred pixels, at most and on
// average.
export async function edgeBlur(page, height, y, x0, x1) {
  const r = await page.locator('#screen').boundingBox();
  const png = await page.screenshot({ clip: r, scale: 'device' });
  return page.evaluate(
    async ({ base64, y, x0, x1, height, palette }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const row = Math.floor(((y + 0.5) * image.height) / height);
      const [from, to] = [x0, x1].map((x) => Math.round((x * image.width) / 640));
      const data = context.getImageData(from, row, to - from, 1).data;
      const near = (a, b) => Math.abs(a - b) <= 2;
      const colorOf = (i) =>
        palette.findIndex(
          (p) =>
            near(p >> 16, data[i * 4]) &&
            near((p >> 8) & 255, data[i * 4 + 1]) &&
            near(p & 255, data[i * 4 + 2]),
        );
      const widths = [];
      let last = colorOf(0);
      let blurred = 0;
      for (let i = 1; i < to - from; ++i) {
        const color = colorOf(i);
        if (color < 0) {
          blurred += 1;
          continue;
        }
        if (blurred > 0 || color !== last) widths.push(blurred);
        blurred = 0;
        last = color;
      }
      const mean = widths.reduce((sum, w) => sum + w, 0) / widths.length;
      return { edges: widths.length, max: Math.max(...widths), mean };
    },
    { base64: png.toString('base64'), y, x0, x1, height, palette: PALETTE },
  );
}
