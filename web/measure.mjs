// Figures of the web version, measured in one run of headless Chromium beside a blank page:
// the bytes of the built files (raw and gzipped), the time from navigation to the first
// frames, the browser's CPU while the game waits for a click, the time from a click, and from a
// key of the keyboard play, to the frame that answers it (and from a tap, on a slow phone: 844 x
// 390 at a device pixel ratio of 3, the CPU throttled six times; and with the pegs' marks on),
// and the blur of the holes' rims in a 1280 x 720 window, enlarged once and smoothed up as the
// page once did, and as it does now. Needs the web build and the rig (scripts/web-test builds
// both).
//
//   node web/measure.mjs [SECONDS]      SECONDS of each CPU sample, default 30
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Player } from './tests/player.mjs';
import {
  edgeBlur,
  openPage,
  rigStart,
  Screen,
  SITE,
  startBrowser,
  startProgram,
} from './tests/support.mjs';

const seconds = Number(process.argv[2] ?? 30);

function sizes() {
  const bytes = (n) => `${String(n).padStart(7)} B`;
  const line = (name, raw, packed) =>
    console.log(`  ${name.padEnd(14)} ${bytes(raw)} ${bytes(packed)}`);
  let raw = 0;
  let gzipped = 0;
  for (const name of readdirSync(SITE).sort()) {
    const file = readFileSync(join(SITE, name));
    const packed = gzipSync(file, { level: 9 }).length;
    line(name, file.length, packed);
    raw += file.length;
    gzipped += packed;
  }
  line('all', raw, gzipped);
}

// CPU time of this process's descendants (the browser and its helpers), in seconds.
function browserCpu() {
  const ticks = Number(process.env.CLK_TCK ?? 100);
  const parents = new Map();
  const times = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, fields[1]);
      times.set(pid, Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  const mine = (pid) => {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parents.get(p)) {
      if (p === String(process.pid)) return pid !== String(process.pid);
    }
    return false;
  };
  let total = 0;
  for (const [pid, t] of times) if (mine(pid)) total += t;
  return total / ticks;
}

async function cpuShare(page) {
  const before = browserCpu();
  await page.waitForTimeout(seconds * 1000);
  return ((browserCpu() - before) / seconds) * 100;
}

// Records the inputs the page acts on (a mouse press, a finger lifted, a key), the program's
// pictures and the drawings of the screen canvas, and when the program's module is ready.
function instrument() {
  window.kelvoraTimes = { draws: [], inputs: [], handled: [], pictures: [] };
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (this.canvas.id === '') window.kelvoraTimes.pictures.push(performance.now());
    return putImageData.apply(this, args);
  };
  const drawImage = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    if (this.canvas.id === 'screen') window.kelvoraTimes.draws.push(performance.now());
    return drawImage.apply(this, args);
  };
  const acts = {
    pointerdown: (event) => event.pointerType !== 'touch',
    pointerup: (event) => event.pointerType === 'touch',
    keydown: () => true,
  };
  for (const [type, counts] of Object.entries(acts)) {
    addEventListener(type, (event) => {
      if (!counts(event)) return;
      window.kelvoraTimes.inputs.push(event.timeStamp);
      window.kelvoraTimes.handled.push(performance.now()); // the browser's own share ends
    }, true);
  }
  const instantiate = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = async (...args) => {
    const result = await instantiate(...args);
    window.kelvoraTimes.ready = performance.now();
    return result;
  };
}

// Time from the last input to the page's first handler of it (the browser's dispatch), to the
// program's new picture, and to the animation frame that draws that picture on the screen.
async function inputToFrame(page) {
  await page.waitForTimeout(50);
  return page.evaluate(() => {
    const { draws, inputs, handled, pictures } = window.kelvoraTimes;
    const input = inputs.at(-1);
    const picture = pictures.find((t) => t > input);
    const frame = draws.find((t) => t >= picture) - input;
    return { handler: handled.at(-1) - input, picture: picture - input, frame };
  });
}

// Taps on two palette discs in turn, on a slow phone.
async function slowPhoneTaps(session, layout) {
  const { page, context } = await openPage(session, '', {
    init: instrument,
    device: {
      viewport: { width: 844, height: 390 },
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
    },
  });
  await startProgram(page);
  const screen = new Screen(page, layout, { touch: true });
  await new Player(screen).startGame();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 6 });
  // A finger rests 80 ms on the glass, and nothing reads the canvas meanwhile: each tap has
  // the page to itself until the next.
  const discs = [1, 2].map((i) => layout.palette_discs.find((d) => d.color === layout.palette[i]));
  const touch = (type, at) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: at ? [{ ...at, id: 1 }] : [] });
  const taps = [];
  for (let i = 0; i < 20; ++i) {
    const { x, y } = discs[i % 2];
    await touch('touchStart', await screen.pagePoint([x, y]));
    await page.waitForTimeout(80);
    await touch('touchEnd', null);
    await page.waitForTimeout(300);
    taps.push(await inputToFrame(page));
  }
  await screen.waitForColor([discs[1].x, discs[1].y - 11], layout.palette[2], 'the last pick');
  await context.close();
  return taps;
}

// The blurred pixels an edge along line 1's holes at 1280 x 720: as the page draws it now, and
// with the picture enlarged only once, which the browser then smooths up.
async function rimBlur(session, layout) {
  const { page, context } = await openPage(session, '', {
    device: { viewport: { width: 1280, height: 720 } },
  });
  await startProgram(page);
  await page.waitForTimeout(300);
  const l = layout;
  const spacing = l.guess_x[1] - l.guess_x[0];
  const row = [480, l.line_y[0], l.guess_x[0] - spacing, l.guess_x.at(-1) + spacing];
  const now = await edgeBlur(page, ...row);
  await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const copy = new OffscreenCanvas(canvas.width, canvas.height);
    copy.getContext('2d').drawImage(canvas, 0, 0);
    Object.assign(canvas, { width: 640, height: 480 });
    canvas.getContext('2d').drawImage(copy, 0, 0, 640, 480);
  });
  await page.waitForTimeout(300);
  const once = await edgeBlur(page, ...row);
  await context.close();
  return { once, now };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

console.log(`Built files (${SITE}), raw and gzipped:`);
sizes();

const session = await startBrowser();
try {
  const blankCpu = async () => {
    const blank = await session.browser.newContext();
    const blankPage = await blank.newPage();
    await blankPage.goto('about:blank');
    await blankPage.waitForTimeout(3000); // what came before settles
    const share = await cpuShare(blankPage);
    await blank.close();
    return share;
  };
  const blankBefore = await blankCpu();

  const { layout } = rigStart([]);
  const { page, context } = await openPage(session, '', { init: instrument });
  await page.waitForFunction(() => window.kelvoraTimes.ready !== undefined);
  const firstPaint = await page.evaluate(
    () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
  );
  const ready = await page.evaluate(() => window.kelvoraTimes.ready);
  await startProgram(page);
  await page.waitForFunction(() => window.kelvoraTimes.draws.length > 0);
  const returnToFrame = (await inputToFrame(page)).frame;

  const screen = new Screen(page, layout);
  const player = new Player(screen);
  await player.startGame();
  await page.waitForTimeout(3000);
  const idleCpu = await cpuShare(page);

  // Picking colours: each click changes the mark in the palette.
  const clicks = [];
  for (let i = 0; i < 20; ++i) {
    await player.pick(layout.palette[1 + (i % 2)]);
    clicks.push(await inputToFrame(page));
  }
  // The same picks by their digits: each key changes the mark as its click did.
  const keys = [];
  for (let i = 0; i < 20; ++i) {
    const index = 1 + (i % 2);
    const disc = layout.palette_discs[index];
    await page.keyboard.press(String(index + 1));
    await screen.waitForColor([disc.x, disc.y - 11], disc.color, 'the mark of the key');
    keys.push(await inputToFrame(page));
  }
  await context.close();
  const taps = await slowPhoneTaps(session, layout);
  // The game waiting and the same clicks with the pegs' marks drawn over the picture.
  const marked = await openPage(session, '', {
    init: instrument,
    prepare: (c) => c.addInitScript(() => localStorage.setItem('kelvora.symbols', 'on')),
  });
  await startProgram(marked.page);
  const markedPlayer = new Player(new Screen(marked.page, layout));
  await markedPlayer.startGame();
  await marked.page.waitForTimeout(3000);
  const markedCpu = await cpuShare(marked.page);
  const markedClicks = [];
  for (let i = 0; i < 20; ++i) {
    await markedPlayer.pick(layout.palette[1 + (i % 2)]);
    markedClicks.push(await inputToFrame(marked.page));
  }
  await marked.context.close();
  const blankAfter = await blankCpu();
  const blur = await rimBlur(session, layout);

  console.log('Times (ms):');
  console.log(`  navigation to the first paint (start panel)   ${firstPaint.toFixed(1)}`);
  console.log(`  navigation to the program ready to start      ${ready.toFixed(1)}`);
  console.log(`  Return to the first frame of the screen       ${returnToFrame.toFixed(1)}`);
  const spread = (inputs, what) => {
    const times = inputs.map((input) => input[what]);
    const [low, high] = [Math.min(...times), Math.max(...times)].map((t) => t.toFixed(1));
    return `median ${median(times).toFixed(1)}, ${low} to ${high} (${times.length})`;
  };
  for (const what of ['picture', 'frame']) {
    console.log(`  click to the ${what.padEnd(7)}                      ${spread(clicks, what)}`);
  }
  for (const what of ['picture', 'frame']) {
    console.log(`  key of the keyboard play to the ${what.padEnd(7)}  ${spread(keys, what)}`);
  }
  for (const what of ['handler', 'picture', 'frame']) {
    console.log(`  tap on a slow phone to the ${what.padEnd(7)}        ${spread(taps, what)}`);
  }
  for (const what of ['picture', 'frame']) {
    const ratio = median(markedClicks.map((t) => t[what])) / median(clicks.map((t) => t[what]));
    console.log(`  with the marks, click to the ${what.padEnd(7)}      ` +
      `${spread(markedClicks, what)}; ${ratio.toFixed(2)} of it without`);
  }
  console.log(`CPU of the browser, % of one core over ${seconds} s:`);
  const blank = (blankBefore + blankAfter) / 2;
  const blanks = `${blankBefore.toFixed(2)}, ${blankAfter.toFixed(2)}`;
  console.log(`  a blank page (before, after)       ${blanks}`);
  console.log(`  the game waiting for a click       ${idleCpu.toFixed(2)}`);
  console.log(`  the same with the pegs' marks      ${markedCpu.toFixed(2)}`);
  console.log(`  the game beyond a blank page       ${(idleCpu - blank).toFixed(2)}`);
  console.log("Blurred pixels an edge along line 1's holes at 1280 x 720 (mean, max, edges):");
  for (const [what, b] of [['enlarged once, smoothed up', blur.once], ['now', blur.now]]) {
    console.log(`  ${what.padEnd(34)} ${b.mean.toFixed(2)}, ${b.max}, ${b.edges}`);
  }
} finally {
  await session.close();
}
