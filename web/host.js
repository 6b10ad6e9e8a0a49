// The page side of Kelvora's web host (platform/hosts/web_host.cpp calls into it): the screen
// canvas with our cursor drawn over it, the pointer, the speaker on Web Audio, the console,
// and the page around the program: the start overlay, the options form, full screen, the
// end of a run and playing again.
//
// Depends on: the elements of index.html; a browser with the canvas, Pointer Events,
// ResizeObserver and Web Audio. Cannot: make sound before the player's first gesture; move
// the real pointer.

import { Speaker } from './speaker.js';

const BUTTONS = 7; // left 1, right 2, middle 4: the page's numbering is the driver's

// The kinds of event the host reads (web_host.cpp: kPointer, kReleaseAll, kContact).
const POINTER = 1;
const RELEASE_ALL = 2;
const CONTACT = 3; // a touch or pen coming down: the pointer is where it lands

// The program's arguments from the page's address: ?args=-h20%20-v6 is decoded as a query
// value (a plus is a blank, a literal plus is %2B) and split on blanks.
function programArguments(search) {
  const value = new URLSearchParams(search).get('args') ?? '';
  return value.split(/\s+/).filter((word) => word !== '');
}

// The largest 4:3 rectangle in a width x height area, centred, in whole device pixels: the
// program's own rule (platform/picture_rect.h), repeated here because the page lays the
// screen out on every resize, also while no program runs.
function pictureRect(width, height) {
  let w = width;
  let h = Math.floor((width * 3) / 4);
  if (h > height) [h, w] = [height, Math.floor((height * 4) / 3)];
  return { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w, h };
}

// The screen: the program's picture scaled sharp-bilinear (enlarged by whole multiples
// without smoothing, then smoothed by the browser to the final size: whole multiples stay
// exact and rows stay even at any size), our arrow cursor in an overlay above it, and the
// pointer's events, queued for the host.
class Screen {
  constructor(doc, stage, box, input) {
    this.doc = doc;
    this.stage = stage;
    this.box = box;
    this.input = input;
    this.display = doc.getElementById('display');
    this.canvas = doc.getElementById('screen');
    this.cursor = doc.getElementById('cursor');
    this.frame = doc.createElement('canvas');
    this.width = 640; // the screen's size, as the program opened it
    this.height = 480;
    this.scale = { x: 1, y: 1 }; // CSS pixels a screen pixel
    // held: the buttons reported down; lost: those let go by a lost pointer while still down,
    // which count again only once they have come up.
    this.pointer = { visible: false, x: 0, y: 0, inside: true, held: 0, lost: 0 };
    this.drawPending = false;
    new ResizeObserver(() => this.layout()).observe(stage);
    this.listen();
  }

  open(width, height, arrow) {
    Object.assign(this.pointer, { held: 0, lost: 0 });
    this.width = width;
    this.height = height;
    this.frame.width = width;
    this.frame.height = height;
    this.arrow = arrow;
    this.display.hidden = false;
    this.layout();
    return this.canvas.getContext('2d') !== null && this.frame.getContext('2d') !== null;
  }

  close() {
    this.display.hidden = true;
  }

  showPicture(bytes, width, height) {
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    this.frame.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    this.requestDraw();
  }

  showCursor(visible, x, y) {
    Object.assign(this.pointer, { visible, x, y });
    this.requestDraw();
  }

  // The canvas is drawn once per animation frame, however often the program presents.
  requestDraw() {
    if (this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.draw();
    });
  }

  draw() {
    const context = this.canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(this.frame, 0, 0, this.canvas.width, this.canvas.height);
    const { visible, x, y, inside } = this.pointer;
    this.cursor.hidden = !(visible && inside);
    this.cursor.style.transform = `translate(${x * this.scale.x}px, ${y * this.scale.y}px)`;
  }

  // Fits the box into the stage, on whole device pixels of the page, and sizes the canvases
  // for the whole multiples that fit.
  layout() {
    const ratio = window.devicePixelRatio || 1;
    const area = this.stage.getBoundingClientRect();
    const rect = pictureRect(Math.round(area.width * ratio), Math.round(area.height * ratio));
    const snap = (start, offset) => (Math.round(start * ratio) + offset) / ratio - start;
    Object.assign(this.box.style, {
      left: `${snap(area.left, rect.x)}px`,
      top: `${snap(area.top, rect.y)}px`,
      width: `${rect.w / ratio}px`,
      height: `${rect.h / ratio}px`,
    });
    // The whole multiples of the screen that fit, each way.
    const mx = Math.max(1, Math.floor(rect.w / this.width));
    const my = Math.max(1, Math.floor(rect.h / this.height));
    this.scale = { x: rect.w / ratio / this.width, y: rect.h / ratio / this.height };
    if (this.canvas.width !== this.width * mx || this.canvas.height !== this.height * my) {
      this.canvas.width = this.width * mx;
      this.canvas.height = this.height * my;
    }
    if (this.arrow) this.drawArrow(mx, my);
    this.draw();
  }

  // The arrow enlarged by the same whole multiples as the picture, and smoothed with it.
  drawArrow(mx, my) {
    const { width, height } = this.arrow;
    const source = this.doc.createElement('canvas');
    Object.assign(source, { width, height });
    source.getContext('2d').putImageData(this.arrow, 0, 0);
    Object.assign(this.cursor, { width: width * mx, height: height * my });
    const context = this.cursor.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, width * mx, height * my);
    this.cursor.style.width = `${width * this.scale.x}px`;
    this.cursor.style.height = `${height * this.scale.y}px`;
  }

  // A point of the page in screen pixels.
  toScreen(event) {
    const r = this.canvas.getBoundingClientRect();
    const clamp = (v, n) => Math.min(n - 1, Math.max(0, Math.floor(v)));
    return {
      x: clamp(((event.clientX - r.left) * this.width) / r.width, this.width),
      y: clamp(((event.clientY - r.top) * this.height) / r.height, this.height),
    };
  }

  // Mouse, pen and touch alike: a touch is the left button. The handlers only queue.
  listen() {
    const d = this.display;
    const report = (event, kind = POINTER) => {
      if (!event.isPrimary) return;
      const down = event.buttons & BUTTONS;
      this.pointer.lost &= down;
      this.pointer.held = down & ~this.pointer.lost;
      this.input.push({ kind, ...this.toScreen(event), buttons: this.pointer.held });
    };
    const releaseAll = () => {
      if (this.pointer.held === 0) return;
      this.pointer.lost |= this.pointer.held;
      this.pointer.held = 0;
      this.input.push({ kind: RELEASE_ALL, x: 0, y: 0, buttons: 0 });
    };
    const enter = (inside) => (event) => {
      if (event.pointerType !== 'mouse' && !inside) return;
      this.pointer.inside = inside;
      this.requestDraw();
    };
    d.addEventListener('pointerdown', (event) => {
      if (event.isPrimary) d.setPointerCapture(event.pointerId);
      event.preventDefault();
      report(event, event.pointerType === 'mouse' ? POINTER : CONTACT);
    });
    d.addEventListener('pointermove', report);
    d.addEventListener('pointerup', report);
    d.addEventListener('pointercancel', releaseAll);
    d.addEventListener('lostpointercapture', releaseAll);
    d.addEventListener('pointerenter', enter(true));
    d.addEventListener('pointerleave', enter(false));
    d.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('blur', releaseAll);
  }
}

// Input for the host: events queue up, and a wait ends at the next one or at its timeout.
class InputQueue {
  constructor() {
    this.events = [];
    this.wake = null;
  }

  push(event) {
    this.events.push(event);
    if (this.wake) this.wake();
  }

  next() {
    return this.events.shift() ?? null;
  }

  clear() {
    this.events.length = 0;
  }

  wait(milliseconds) {
    if (this.events.length > 0) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => this.wake(), milliseconds);
      this.wake = () => {
        clearTimeout(timer);
        this.wake = null;
        resolve();
      };
    });
  }
}

// The console: text as the program prints it, and the read of one character, which Return,
// a click or a tap answers.
class Terminal {
  constructor(doc, stage) {
    this.doc = doc;
    this.stage = stage;
    this.element = doc.getElementById('console');
  }

  clear() {
    this.element.textContent = '';
  }

  write(text, kind = 'out') {
    const run = this.doc.createElement('span');
    run.className = kind;
    run.textContent = text;
    this.element.append(run);
  }

  // Only input that comes after the read counts: the click that started the program may
  // still be on its way to the stage.
  readKey() {
    const since = performance.now();
    this.element.classList.add('reading');
    return new Promise((resolve) => {
      const answer = (event) => {
        if (event.timeStamp < since || fromBar(event)) return;
        if (event.type === 'keydown' && (event.key !== 'Enter' || event.repeat || event.altKey)) {
          return;
        }
        this.doc.removeEventListener('keydown', answer);
        this.stage.removeEventListener('click', answer);
        this.element.classList.remove('reading');
        resolve(10);
      };
      this.doc.addEventListener('keydown', answer);
      this.stage.addEventListener('click', answer);
    });
  }
}

// Typing in the options form or working the bar's controls is not input for the program.
function fromBar(event) {
  return event.target instanceof Element && event.target.closest('#bar') !== null;
}

// The page: one run of the program after another, each in a fresh instance of the module.
class Page {
  constructor(doc) {
    this.doc = doc;
    const get = (id) => doc.getElementById(id);
    this.stage = get('stage');
    this.box = get('box');
    this.start = get('start');
    this.end = get('end');
    this.status = get('status');
    this.input = new InputQueue();
    this.screen = new Screen(doc, this.stage, this.box, this.input);
    this.terminal = new Terminal(doc, this.stage);
    this.speaker = null;
    this.args = programArguments(doc.location.search);
    this.module = this.instantiate();
  }

  // The host object the module's calls reach (web_host.cpp).
  host() {
    return {
      openDisplay: (width, height, arrow) => {
        this.input.clear(); // nothing from an earlier run
        return this.screen.open(width, height, arrow);
      },
      closeDisplay: () => {
        this.screen.close();
        this.terminal.clear();
      },
      showPicture: (bytes, width, height) => this.screen.showPicture(bytes, width, height),
      showCursor: (visible, x, y) => this.screen.showCursor(visible, x, y),
      nextEvent: () => this.input.next(),
      waitForInput: (milliseconds) => this.input.wait(milliseconds),
      tone: (at, hz) => this.speaker?.tone(at, hz, performance.now() * 1000),
      hasPointingDevice: () => !matchMedia('(any-pointer: none)').matches,
      consoleWrite: (text) => this.terminal.write(text),
      errorWrite: (text) => this.terminal.write(text, 'error'),
      readKey: () => this.terminal.readKey(),
      ended: (status) => this.ended(status),
    };
  }

  async instantiate() {
    const { default: createKelvora } = await import('./kelvora.js');
    return createKelvora({
      host: this.host(),
      thisProgram: 'Kelvra',
      onAbort: (what) => this.crashed(what),
    });
  }

  // The first click or key press starts the program; it is also the gesture that lets the
  // page make sound.
  awaitStart() {
    const go = (event) => {
      if (fromBar(event)) return;
      this.doc.removeEventListener('keydown', go);
      this.start.removeEventListener('click', go);
      this.run();
    };
    this.doc.addEventListener('keydown', go);
    this.start.addEventListener('click', go);
  }

  startSpeaker() {
    try {
      this.speaker ??= new Speaker(new AudioContext({ latencyHint: 'interactive' }));
      this.speaker.reset();
    } catch {
      this.speaker = null; // no sound on this page: the game goes on silent
    }
  }

  async run() {
    this.startSpeaker();
    this.start.hidden = true;
    this.end.hidden = true;
    this.terminal.clear();
    this.doc.body.dataset.state = 'running';
    const loading = this.module;
    this.module = null;
    try {
      (await loading).callMain(this.args);
    } catch (error) {
      this.crashed(error);
    }
  }

  ended(status) {
    this.status.textContent = `Kelvora ended with status ${status}.`;
    this.status.dataset.status = String(status);
    this.end.hidden = false;
    this.doc.body.dataset.state = 'ended';
    this.module = this.instantiate();
  }

  crashed(what) {
    this.screen.close();
    this.terminal.write(`\nKelvora stopped: ${what}\n`, 'error');
    this.ended('aborted');
  }
}

// The options form builds the address: its helpers fill in the one submitted field, args.
function wireOptions(doc) {
  const args = doc.getElementById('args');
  args.value = new URLSearchParams(doc.location.search).get('args') ?? '';
  const form = doc.getElementById('options');
  form.addEventListener('change', (event) => {
    if (event.target === args) return;
    const words = [];
    for (const letter of ['h', 'v', 'c']) {
      const field = doc.getElementById(`opt-${letter}`);
      if (field.value !== '') words.push(`-${letter}${field.value}`);
    }
    for (const letter of ['m', 'a', 'e']) {
      if (doc.getElementById(`opt-${letter}`).checked) words.push(`-${letter}`);
    }
    args.value = words.join(' ');
  });
}

// The button, or Alt+Enter as on the desktop, shows the stage alone on the whole screen;
// Escape or Alt+Enter leaves.
function wireFullscreen(doc, stage) {
  const toggle = () => {
    if (doc.fullscreenElement) doc.exitFullscreen();
    else stage.requestFullscreen();
  };
  doc.getElementById('fullscreen').addEventListener('click', toggle);
  doc.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.altKey && !event.repeat) toggle();
  });
}

export function startPage(doc) {
  const page = new Page(doc);
  wireOptions(doc);
  wireFullscreen(doc, page.stage);
  doc.getElementById('again').addEventListener('click', () => page.run());
  page.awaitStart();
  doc.body.dataset.state = 'start';
}
