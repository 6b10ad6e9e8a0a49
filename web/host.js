// The page side of Kelvora's web host (platform/hosts/web_host.cpp calls into it): the input
// queue, the console, and the page around the program: loading, the start overlay, the
// options form, sound on or off, full screen, the end of a run, playing again and the plain
// sentences that say what went wrong. The screen is in screen.js, the speaker in speaker.js.
//
// Depends on: the elements of index.html; a browser with WebAssembly, ES modules and Web
// Audio. Cannot: make sound before the player's first gesture.
import {
  optionsInUse,
  programArguments,
  searchFor,
  splitWords,
  usableWords,
  withOption,
} from './options.js';
import { Narration } from './narration.js';
import { Screen } from './screen.js';
import { Speaker } from './speaker.js';

const STORED_OPTIONS = 'kelvora.args';
const STORED_SOUND = 'kelvora.sound';
// The page's own keys, never the program's: F1 the keys list, F2 the marks, F3 the sentences.
const HOST_KEYS = new Set(['F1', 'F2', 'F3']);
// Keys that would scroll the page; while a game runs they are the game's.
const SCROLL_KEYS = new Set([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp',
  'PageDown', 'Home', 'End']);

// Input for the host: events queue up, and a wait ends at the next one or at its timeout; a
// wait with a negative timeout has none, so a game waiting for a click costs no wake-ups.
class InputQueue {
  constructor() {
    this.events = [];
    this.wake = null;
    this.timer = null;
  }

  push(event) {
    this.events.push(event);
    this.wake?.();
  }

  next() {
    return this.events.shift() ?? null;
  }

  // Empties the queue and forgets a waiting run, which then never resumes.
  clear() {
    this.events.length = 0;
    clearTimeout(this.timer);
    this.wake = null;
  }

  wait(milliseconds) {
    if (this.events.length > 0) return Promise.resolve();
    return new Promise((resolve) => {
      this.wake = () => {
        clearTimeout(this.timer);
        this.wake = null;
        resolve();
      };
      this.timer = milliseconds >= 0 ? setTimeout(this.wake, milliseconds) : null;
    });
  }
}

// Once the program has loaded, the service worker keeps the site's files for playing
// offline; a page without one (or served from elsewhere than a secure origin) plays online.
function keepForOffline() {
  navigator.serviceWorker?.register('service-worker.js').catch(() => {});
}

// Typing in the options form or working the bar's controls is not input for the program.
function fromBar(event) {
  return event.target instanceof Element && event.target.closest('#bar, #end, #failure') !== null;
}

// The keys of a console read, as the host hands them on (platform/host.h, ConsoleInput).
const RETURN = 13;
const BACKSPACE = 8;

// The input queue's kind of a key of the keys table (platform/hosts/web_host.cpp).
const KEY = 4;
// The keys table's names (platform/keys_table.h) of the page's keys that have no character.
const KEY_NAMES = new Map([
  [' ', 'space'],
  ['Enter', 'return'],
  ['Escape', 'escape'],
  ['Backspace', 'backspace'],
  ['ArrowLeft', 'left'],
  ['ArrowRight', 'right'],
  ['ArrowUp', 'up'],
  ['ArrowDown', 'down'],
]);

// The keys table's name of a key, or null for a key that is not the game's; the module knows
// what each does.
function keyName(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (event.key === 'Tab') return event.shiftKey ? 'shift+tab' : 'tab';
  if (KEY_NAMES.has(event.key)) return KEY_NAMES.get(event.key);
  const digit = /^(?:Digit|Numpad)([0-9])$/.exec(event.code);
  if (digit) return digit[1];
  const key = event.key.toLowerCase();
  return /^[a-z]$/.test(key) ? key : null;
}

// The console: the text the program prints, mirrored into a visually hidden live region (the
// text screen on the canvas shows it, and the typed line; gone while graphics show), and the
// keys of a console read: printable characters, Backspace and Return; a click or a tap on the
// picture is Return.
class Terminal {
  constructor(doc, stage) {
    this.doc = doc;
    this.element = doc.getElementById('console');
    this.keys = [];
    this.line = null; // the line being read: { since, done, wake, timer }
    doc.addEventListener('keydown', (event) => this.typed(event));
    stage.addEventListener('click', (event) => this.take(event, RETURN));
  }

  clear() {
    this.end();
    this.element.textContent = '';
    this.element.hidden = false;
  }

  // While graphics show, the text screen's words leave the accessibility tree as they leave
  // the screen.
  hide() {
    this.element.hidden = true;
  }

  write(text) {
    this.element.append(text);
  }

  // Forgets the line being read; a read of an abandoned run never answers.
  end() {
    if (this.line) clearTimeout(this.line.timer);
    this.line = null;
    this.keys.length = 0;
    this.reading(false);
  }

  // body[data-reading] while a line is being read: then a tap on the picture is Return.
  reading(on) {
    this.doc.body.toggleAttribute('data-reading', on);
  }

  // Only keys that come after the line's read began count (the click that started the
  // program may still be on its way to the stage), and none after its Return.
  take(event, key) {
    const line = this.line;
    if (!line || line.done || event.timeStamp < line.since || fromBar(event)) return false;
    this.keys.push(key);
    line.done = key === RETURN;
    if (line.done) this.reading(false);
    line.wake?.();
    return true;
  }

  typed(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const { key } = event;
    let code = null;
    if (key === 'Enter') code = event.repeat ? null : RETURN;
    else if (key === 'Backspace') code = BACKSPACE;
    else if (key.length === 1 && key >= ' ' && key <= '~') code = key.charCodeAt(0);
    if (code !== null && this.take(event, code)) event.preventDefault();
  }

  // Up to `count` keys typed since the last call, once there is one or `milliseconds` have
  // passed (none to wait for when negative).
  readKeys(milliseconds, count) {
    if (!this.line || (this.line.done && this.keys.length === 0)) {
      this.line = { since: performance.now(), done: false, wake: null, timer: null };
      this.reading(true);
    }
    const line = this.line;
    const keys = () => this.keys.splice(0, count);
    if (this.keys.length > 0) return Promise.resolve(keys());
    return new Promise((resolve) => {
      line.wake = () => {
        clearTimeout(line.timer);
        line.wake = null;
        resolve(keys());
      };
      if (milliseconds >= 0) line.timer = setTimeout(line.wake, milliseconds);
    });
  }
}

// The page: one run of the program after another, each in a fresh instance of the module.
// body[data-state] is loading, start, running, ended or failed (with data-why).
class Page {
  constructor(doc) {
    this.doc = doc;
    const get = (id) => doc.getElementById(id);
    this.stage = get('stage');
    this.box = get('box');
    this.endPanel = get('end');
    this.outcome = get('outcome');
    this.input = new InputQueue();
    this.screen = new Screen(doc, this.stage, this.box, this.input);
    this.screen.onTouch = () => {
      if (!('touch' in doc.body.dataset)) doc.body.dataset.touch = ''; // no restyle a touch
    };
    this.terminal = new Terminal(doc, this.stage);
    this.narration = new Narration(doc);
    // After the console's own listener: a key a console read took is not the game's too.
    doc.addEventListener('keydown', (event) => this.played(event));
    this.speaker = null;
    this.muted = false;
    this.current = null; // the run going on: { live, printed, words }
    this.module = null;
    this.latest = null; // the instance loaded last, which answers the page's questions
    this.onLoad = () => {};
    this.stopAwaitingStart = () => {};
    this.marksAsked = () => {};
  }

  get state() {
    return this.doc.body.dataset.state;
  }

  set state(state) {
    this.doc.body.dataset.state = state;
  }

  // Loads the program, then invites the first gesture.
  load() {
    if (typeof WebAssembly !== 'object') {
      this.failed('webassembly');
      return;
    }
    this.module = this.instantiate();
    this.module.then(
      () => {
        keepForOffline();
        showKeysTable(this.doc, this.latest);
        this.onLoad();
        if (this.state !== 'loading') return;
        this.state = 'start';
        this.awaitStart();
      },
      () => {},
    );
  }

  // The host object one run's calls reach (web_host.cpp). Once the run is abandoned its calls
  // do nothing, and its waits never end.
  host(run) {
    const live = (call) => (...args) => (run.live ? call(...args) : undefined);
    const never = () => new Promise(() => {});
    return {
      // With the host word --symbols among the options, the marks are on for this run.
      openDisplay: live((width, height, arrow, shapes, marksOn) => {
        this.input.clear(); // nothing from an earlier run
        this.terminal.hide();
        if (marksOn) this.marksAsked();
        return this.screen.open(width, height, arrow, shapes);
      }),
      // A cleared text screen follows graphics; what is printed on it is the run's outcome.
      closeDisplay: live(() => {
        this.terminal.clear();
        this.narration.clear(); // the board leaves the tree as it leaves the screen
        run.printed = '';
      }),
      showScreen: live((width, height) => this.screen.resize(width, height)),
      showPicture: live((...picture) => this.screen.showPicture(...picture)),
      showCursor: live((visible, x, y) => this.screen.showCursor(visible, x, y)),
      nextEvent: () => (run.live ? this.input.next() : null),
      waitForInput: (milliseconds) => (run.live ? this.input.wait(milliseconds) : never()),
      tone: live((at, hz) => {
        if (!this.muted) this.speaker?.tone(at, hz, performance.now() * 1000);
      }),
      speakerRate: () => this.speaker?.context.sampleRate ?? 0,
      speakerShape: live((sections) => this.speaker?.shape(sections)),
      speakerTiming: live((...timing) => this.speaker?.time(...timing)),
      hasPointingDevice: () => !matchMedia('(any-pointer: none)').matches,
      consoleWrite: live((text) => {
        this.terminal.write(text);
        if (run.printed !== null) run.printed += text;
      }),
      errorWrite: live((text) => this.terminal.write(text)),
      readKeys: (milliseconds, count) =>
        run.live ? this.terminal.readKeys(milliseconds, count) : never(),
      ended: live((status) => this.ended(status)),
      say: live((text) => this.narration.say(text)),
      showBoard: live((text) => this.narration.showBoard(text)),
    };
  }

  // While a game runs its keys go to the program: the focus stays on the game, and Tab and
  // Shift+Tab move the game's own focus. F6 goes to the page's controls and back.
  played(event) {
    if (this.state !== 'running' || event.defaultPrevented) return;
    if (event.key === 'F6') {
      event.preventDefault();
      if (fromBar(event)) this.stage.focus({ preventScroll: true });
      else this.doc.querySelector('#bar summary').focus();
      return;
    }
    if (fromBar(event)) return;
    const name = keyName(event);
    if (name === null) return;
    event.preventDefault();
    this.input.push({ kind: KEY, name });
  }

  // A fresh instance of the program; its failure to load is reported here.
  instantiate() {
    const run = { live: true, printed: null };
    const loading = import('./kelvora.js')
      .then(({ default: createKelvora }) =>
        createKelvora({ host: this.host(run), thisProgram: 'Kelvra' }),
      )
      .then((module) => {
        this.latest = module;
        this.screen.module = module;
        return { module, run };
      });
    loading.catch((error) => {
      console.error(error);
      this.failed('load');
    });
    return loading;
  }

  // The first click, tap or key press starts the program, wherever it lands outside the bar
  // (on an upright phone the page goes on below the picture); it is also the gesture that
  // lets the page make sound.
  awaitStart() {
    const go = (event) => {
      if (fromBar(event) || event.altKey || HOST_KEYS.has(event.key)) return;
      // The key that starts the program is the program's: it moves no focus and scrolls
      // nothing, and the introduction's read takes only keys that come after it.
      if (event.type === 'keydown') event.preventDefault();
      this.run();
    };
    this.doc.addEventListener('keydown', go);
    this.doc.addEventListener('click', go);
    this.stopAwaitingStart = () => {
      this.doc.removeEventListener('keydown', go);
      this.doc.removeEventListener('click', go);
    };
  }

  startSpeaker() {
    try {
      this.speaker ??= new Speaker(new AudioContext({ latencyHint: 'interactive' }));
      this.speaker.reset();
      if (this.muted) this.silence();
    } catch {
      this.speaker = null; // no sound on this page: the game goes on silent
    }
  }

  // Sound off: no tone reaches the speaker, and its audio context rests; the next tone after
  // sound on wakes it.
  mute(muted) {
    this.muted = muted;
    if (muted && this.speaker) this.silence();
  }

  silence() {
    this.speaker.reset();
    this.speaker.context.suspend().catch(() => {});
  }

  async run() {
    this.stopAwaitingStart();
    this.stop();
    this.startSpeaker();
    this.terminal.clear();
    this.narration.clear();
    this.state = 'running';
    // Keys go to the game, not to a control of the bar that started it.
    this.stage.focus({ preventScroll: true });
    const loading = this.module ?? this.instantiate();
    this.module = null;
    let started;
    try {
      started = await loading;
    } catch {
      return; // reported by instantiate
    }
    this.current = started.run;
    started.run.words = programArguments(this.doc.location.search);
    try {
      started.module.callMain(started.run.words);
    } catch (error) {
      this.crashed(error);
    }
  }

  // Abandons the run going on, if any.
  stop() {
    if (this.current) this.current.live = false;
    this.current = null;
    this.input.clear();
    this.terminal.end();
  }

  ended(status) {
    const printed = this.current?.printed ?? '';
    this.stop();
    const lines = printed.split('\n').filter((line) => line.trim() !== '');
    this.outcome.textContent =
      status === 4 ? 'You found the code. Well played!' : (lines.at(-1) ?? 'Kelvora has ended.');
    this.endPanel.dataset.status = String(status); // for the tests; the player reads the words
    this.state = 'ended';
    this.doc.getElementById('again').focus();
    this.module = this.instantiate();
  }

  // A run stopped by an error: a plain sentence, never the runtime's own text.
  crashed(error) {
    if (this.state !== 'running') return;
    console.error(error);
    this.stop();
    this.screen.close();
    this.failed('crash');
  }

  failed(why) {
    this.stop();
    this.doc.body.dataset.why = why;
    this.state = 'failed';
  }

  // Restarts with the options of the address: at once when nothing is running, after asking
  // when a game would be lost. Returns the words of the game that goes on instead, if any.
  restart() {
    if (this.state === 'failed') return null;
    const question = 'Restart Kelvora with these options? The game going on will be lost.';
    if (this.state === 'running' && !window.confirm(question)) return this.current.words;
    this.run();
    return null;
  }
}

// The keys table, asked of the module: one row a line, the keys and what they do between them
// a tab. F1 shows or hides it.
function showKeysTable(doc, module) {
  const body = doc.querySelector('#keys tbody');
  if (body.rows.length > 0) return;
  const start = module._kelvora_keys_table();
  const bytes = module.HEAPU8.subarray(start, module.HEAPU8.indexOf(0, start));
  const text = new TextDecoder().decode(bytes);
  for (const line of text.split('\n').filter((l) => l !== '')) {
    const row = body.insertRow();
    for (const cell of line.split('\t')) row.insertCell().textContent = cell;
  }
}

function wireKeysTable(doc) {
  const [keys, button] = ['keys', 'keys-button'].map((id) => doc.getElementById(id));
  const toggle = () => {
    keys.hidden = !keys.hidden;
    button.setAttribute('aria-expanded', String(!keys.hidden));
  };
  button.addEventListener('click', toggle);
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'F1') return;
    event.preventDefault();
    toggle();
  });
}

const CONE = '--speaker=cone'; // the host's word for the cone speaker model

// The options form shows what the program makes of the address's words (asked of the module
// once it has loaded) and edits one option's words at a time; the address follows it, and so
// does the remembered copy, both kept to the words the game can use, with a note of what was
// read as another value or left out.
function wireOptions(doc, page) {
  const args = doc.getElementById('args');
  const form = doc.getElementById('options');
  const note = doc.getElementById('note');
  const field = (letter) => doc.getElementById(`opt-${letter}`);
  const name = (letter) => field(letter).labels[0].textContent.trim();
  const cone = doc.getElementById('speaker-cone');
  let words = programArguments(doc.location.search);
  if (!new URLSearchParams(doc.location.search).has('args')) {
    words = splitWords(localStorage.getItem(STORED_OPTIONS) ?? '');
  }
  let report = null;
  // Every field shows what the game plays with, except the one being typed in.
  const show = (typing = null) => {
    for (const { letter, value, word } of report.numbers) {
      if (field(letter) !== typing) field(letter).value = word < 0 ? '' : value;
    }
    for (const { letter, word } of report.switches) field(letter).checked = word >= 0;
    cone.checked = words.includes(CONE);
    args.value = words.join(' ');
  };
  const say = ({ readAs, dropped }) => {
    const ranges = new Map(report.numbers.map((o) => [o.letter, o]));
    const lines = readAs.map(([word, as]) => {
      const range = ranges.get(as[1]);
      const what = range ? ` ${name(as[1])} (${range.low} to ${range.high})` : '';
      return `${word} is read as ${range ? as.slice(2) : as}${what}.`;
    });
    const [one, count] = [dropped[0], dropped.length];
    if (count === 1) lines.push(`${one} is left out: the game does not use it.`);
    else if (count > 1) lines.push(`${count} words the game does not use are left out.`);
    note.textContent = lines.join(' ');
  };
  // Takes the words the game can use of `next`, shows them and keeps them.
  const take = (next, typing = null) => {
    const usable = usableWords(next, optionsInUse(page.latest, next));
    words = usable.words;
    report = optionsInUse(page.latest, words);
    say(usable);
    show(typing);
    const url = new URL(doc.location.href);
    url.search = searchFor(words);
    history.replaceState(history.state, '', url);
    localStorage.setItem(STORED_OPTIONS, words.join(' '));
  };
  // A field or box applies as it changes; the line of words once it is left, so that typing
  // in it is not disturbed.
  const changed = (event) => {
    const { target } = event;
    const letter = target.id.replace(/^opt-/, '');
    const typing = event.type === 'input' ? target : null;
    if (target === args) {
      if (event.type === 'change') take(splitWords(args.value));
    } else if (target === cone) {
      take([...words.filter((w) => !w.startsWith('--speaker=')), ...(cone.checked ? [CONE] : [])]);
    } else if (target.id.startsWith('opt-')) {
      // An option of the program; the page's own boxes (the marks', the sentences') are none.
      const value = target.type === 'number' ? target.value.trim() : target.checked;
      take(withOption(words, letter, value), typing);
    }
  };
  form.addEventListener('input', changed);
  form.addEventListener('change', changed);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    take(splitWords(args.value));
    const going = page.restart();
    if (going) take(going);
  });
  page.onLoad = () => {
    for (const option of optionsInUse(page.latest, []).numbers) {
      Object.assign(field(option.letter), {
        min: option.low,
        max: option.high,
        placeholder: option.default,
      });
    }
    form.inert = false;
    take(words);
  };
}

function wireSound(doc, page) {
  const box = doc.getElementById('sound');
  box.checked = localStorage.getItem(STORED_SOUND) !== 'off';
  page.mute(!box.checked);
  box.addEventListener('change', () => {
    localStorage.setItem(STORED_SOUND, box.checked ? 'on' : 'off');
    page.mute(!box.checked);
  });
}

// A box of the options form that a key toggles too, remembered as kelvora.<its id>; unless
// remembered, it starts as index.html has it: the marks off, the sentences on. Returns what
// turns it on for the run alone, without remembering it.
function wireSwitch(doc, id, key, set) {
  const box = doc.getElementById(id);
  const stored = `kelvora.${id}`;
  box.checked = (localStorage.getItem(stored) ?? (box.checked ? 'on' : 'off')) === 'on';
  const apply = () => {
    localStorage.setItem(stored, box.checked ? 'on' : 'off');
    set(box.checked);
  };
  set(box.checked);
  box.addEventListener('change', apply);
  doc.addEventListener('keydown', (event) => {
    if (event.key !== key || event.ctrlKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    if (event.repeat) return;
    box.checked = !box.checked;
    apply();
  });
  return () => {
    box.checked = true;
    set(true);
  };
}

// The button, or Alt+Enter as on the desktop, shows the stage alone on the whole screen;
// Escape or Alt+Enter leaves. Without the Fullscreen API the stage fills the page instead.
function wireFullscreen(doc, stage) {
  const real = doc.fullscreenEnabled === true && typeof stage.requestFullscreen === 'function';
  const filling = () => doc.body.classList.contains('filling');
  const fill = (on) => doc.body.classList.toggle('filling', on);
  const toggle = () => {
    if (!real) fill(!filling());
    else if (doc.fullscreenElement) doc.exitFullscreen().catch(() => {});
    else stage.requestFullscreen().catch(() => fill(true));
  };
  doc.getElementById('fullscreen').addEventListener('click', toggle);
  doc.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.altKey && !event.repeat) toggle();
    else if (event.key === 'Escape' && filling()) fill(false);
  });
}

// Page hygiene while a game runs: a reload, a close or back asks first, and the keys that
// would scroll the page do not.
function wireRunning(doc, page) {
  window.addEventListener('beforeunload', (event) => {
    if (page.state !== 'running') return;
    event.preventDefault();
    event.returnValue = '';
  });
  doc.addEventListener('keydown', (event) => {
    if (page.state === 'running' && SCROLL_KEYS.has(event.key) && !fromBar(event)) {
      event.preventDefault();
    }
  });
  // An error that escapes the program while it runs ends the run with a plain sentence.
  window.addEventListener('error', (event) => page.crashed(event.error));
  window.addEventListener('unhandledrejection', (event) => page.crashed(event.reason));
}

export function startPage(doc) {
  const page = new Page(doc);
  wireOptions(doc, page);
  wireSound(doc, page);
  page.marksAsked = wireSwitch(doc, 'symbols', 'F2', (on) => page.screen.setMarks(on));
  wireSwitch(doc, 'speech', 'F3', (on) => page.narration.speak(on));
  wireFullscreen(doc, page.stage);
  wireRunning(doc, page);
  wireKeysTable(doc);
  doc.getElementById('again').addEventListener('click', () => page.run());
  for (const button of doc.querySelectorAll('.reload')) {
    button.addEventListener('click', () => doc.location.reload());
  }
  page.load();
}
