// The page around the program, in headless Chromium: options from the address and the form
// that edits them, asking before a game is lost, what the page remembers, buttons released
// when the pointer is lost, a device with no pointer, and full screen.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Player } from './player.mjs';
import {
  endStatus,
  middleOf,
  openPage,
  readyToStart,
  rigStart,
  rigTextShot,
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

test('a line typed on the text screen shows as on the rig, and Return starts', async () => {
  const { context, page } = await openPage(session);
  await page.click('#start');
  await page.waitForFunction(() => document.getElementById('console').innerText !== '');
  await page.keyboard.type('abc');
  await page.keyboard.press('Backspace');
  const typed = await waitForShot(page, rigTextShot(['type abc', 'key backspace']), 400);
  assert.equal(typed.count, 0, `the text screen differs from the rig's at ${typed.first}`);
  await page.keyboard.press('Enter');
  const { layout, shot } = rigStart([]);
  const shown = await waitForShot(page, shot, layout.getmaxy + 1);
  assert.equal(shown.count, 0, `the screen differs from the rig's at ${shown.first}`);
  await context.close();
});

describe('the options form', () => {
  const fields = (page) =>
    page.evaluate(() =>
      [...document.querySelectorAll('[id^=opt-]')].map((field) =>
        field.type === 'checkbox' ? field.checked : field.value,
      ),
    );
  const address = (page) => new URL(page.url()).searchParams.get('args');

  test('shows the address and edits one option at a time, the address following', async () => {
    const { context, page } = await openPage(session, '?args=-x+-h20+foo+-m+-h9');
    await page.evaluate(() => {
      window.kelvoraSamePage = true; // gone if the page were loaded again
    });
    assert.deepEqual(await fields(page), ['20', '', '', true, false, false]);
    // The -h the game passes over is left out, and the note says so.
    assert.equal(await page.inputValue('#args'), '-x -h20 foo -m');
    assert.match(await page.locator('#note').innerText(), /-h9 is left out/);
    await page.click('#bar summary');
    const steps = [
      [() => page.fill('#opt-c', '4'), '-x -h20 foo -m -c4'],
      [() => page.fill('#opt-h', '25'), '-x -h25 foo -m -c4'],
      [() => page.uncheck('#opt-m'), '-x -h25 foo -c4'],
      [() => page.check('#opt-e'), '-x -h25 foo -c4 -e'],
      [() => page.check('#symbols'), '-x -h25 foo -c4 -e'], // the page's own box
      [() => page.fill('#args', '-v7 -a'), '-v7 -a'],
    ];
    for (const [change, args] of steps) {
      await change();
      await page.locator('#args').dispatchEvent('change');
      assert.equal(address(page), args);
      assert.equal(await page.inputValue('#args'), args);
    }
    assert.deepEqual(await fields(page), ['', '7', '', false, true, false]);
    assert.equal(await page.evaluate(() => window.kelvoraSamePage), true);
    await context.close();
  });

  test('shows what the game plays with, and says when a value was brought into range', async () => {
    const { context, page } = await openPage(session);
    const cases = [
      ['-h999', '-h30', ['30', '', ''], /-h999 is read as 30 lines \(8 to 30\)/],
      ['-h-5 -c4', '-h8 -c4', ['8', '', '4'], /-h-5 is read as 8 lines/],
      ['-h99999999999999999999', '-h8', ['8', '', ''], /read as 8 lines/],
      ['-v4294967301 -ex', '-v5 -e', ['', '5', ''], /read as 5 pegs \(3 to 8\).*-ex is read as -e/],
      ['-c7 -h12', '-c7 -h12', ['12', '', '7'], /^$/],
    ];
    await page.click('#bar summary');
    for (const [typed, kept, numbers, note] of cases) {
      await page.fill('#args', typed);
      await page.locator('#args').dispatchEvent('change');
      assert.deepEqual((await fields(page)).slice(0, 3), numbers, typed);
      assert.equal(address(page), kept, typed);
      assert.match(await page.locator('#note').innerText(), note, typed);
    }
    // Each field's range and default are the program's, and every option has its field.
    const { report, shown } = await page.evaluate(async () => {
      const { optionsInUse } = await import('./options.js');
      const module = await (await import('./kelvora.js')).default({ host: {} });
      const form = [...document.querySelectorAll('[id^=opt-]')].map((field) => ({
        letter: field.id.slice(4),
        range: field.type === 'number' ? [field.min, field.max, field.placeholder] : null,
      }));
      return { report: optionsInUse(module, []), shown: form };
    });
    const wanted = [
      ...report.numbers.map((o) => ({ letter: o.letter, range: [o.low, o.high, o.default].map(String) })),
      ...report.switches.map((o) => ({ letter: o.letter, range: null })),
    ];
    const byLetter = (a, b) => a.letter.localeCompare(b.letter);
    assert.deepEqual(shown.sort(byLetter), wanted.sort(byLetter));
    await context.close();
  });

  test('keeps a long line to what the game can use, in the address and remembered', async () => {
    const first = await openPage(session);
    await first.page.click('#bar summary');
    await first.page.fill('#args', `-h9 ${'-zz '.repeat(6000)}--speech`);
    await first.page.locator('#args').dispatchEvent('change');
    assert.equal(address(first.page), '-h9 -zz --speech');
    assert.match(await first.page.locator('#note').innerText(), /5999 words .* left out/);
    // Words the game does not read are kept up to 2,000 characters in all.
    const others = Array.from({ length: 500 }, (_, i) => `-x${i}`);
    await first.page.fill('#args', others.join(' '));
    await first.page.locator('#args').dispatchEvent('change');
    const kept = address(first.page);
    assert.ok(kept.length <= 2000 && kept.length > 1900, `${kept.length} characters kept`);
    assert.ok(others.join(' ').startsWith(kept));
    // A bare address brings back what was kept; an address far too long loads the page with
    // a note, and keeps what the game can use of it.
    const again = await first.context.newPage();
    await again.goto(session.url);
    await readyToStart(again);
    assert.equal(address(again), kept);
    await again.goto(`${session.url}?args=-v6${'%20-zz'.repeat(20_000)}`);
    await readyToStart(again);
    assert.equal(address(again), '-v6 -zz');
    assert.match(await again.locator('#note').innerText(), /19999 words .* left out/);
    await first.context.close();
  });

  test('restarts a running game only when the player agrees', async () => {
    const { context, page } = await openPage(session, '?args=-a');
    const { layout, dialogs } = rigStart(['-a']);
    await startProgram(page);
    const screen = new Screen(page, layout);
    await new Player(screen, dialogs).startGame();
    await page.click('#bar summary');
    await page.fill('#opt-h', '20');
    await page.fill('#opt-v', '6');
    const asked = [];
    const answer = (accept) => (dialog) => {
      asked.push(dialog.message());
      return accept ? dialog.accept() : dialog.dismiss();
    };
    page.once('dialog', answer(false));
    await page.click('#options button[type=submit]');
    assert.equal(asked.length, 1, 'the form asks');
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
    assert.equal(address(page), '-a', 'the address has the options of the game going on');
    assert.deepEqual(await fields(page), ['', '', '', false, true, false]);
    await page.fill('#opt-h', '20');
    await page.fill('#opt-v', '6');
    const tip = [layout.guess_x[0] - 2 * layout.peg_radius, layout.line_y[0]];
    assert.equal((await screen.colors([tip]))[0], 15, 'the game goes on');

    page.once('dialog', answer(true));
    await page.click('#options button[type=submit]');
    assert.equal(asked.length, 2);
    const rig = rigStart(['-a', '-h20', '-v6']);
    await page.waitForFunction(() => document.getElementById('console').innerText !== '');
    await page.keyboard.press('Enter');
    const shown = await waitForShot(page, rig.shot, rig.layout.getmaxy + 1);
    assert.equal(shown.count, 0, `the screen differs from the rig's at ${shown.first}`);
    await context.close();
  });

  test('before the first start the form starts the game, and keys then start nothing', async () => {
    const { context, page } = await openPage(session);
    await page.click('#bar summary');
    await page.fill('#opt-v', '6');
    await page.click('#options button[type=submit]');
    await page.waitForFunction(() => document.getElementById('console').innerText !== '');
    await page.keyboard.press('Enter');
    const rig = rigStart(['-v6']);
    const height = rig.layout.getmaxy + 1;
    assert.equal((await waitForShot(page, rig.shot, height)).count, 0, 'the game started');
    // Keys that mean nothing in the options phase: a start would show the introduction again.
    await page.keyboard.press('a');
    await page.keyboard.press('z');
    await page.waitForTimeout(300);
    assert.equal(await page.locator('#display').isHidden(), false, 'still the same game');
    assert.equal((await waitForShot(page, rig.shot, height)).count, 0);
    await context.close();
  });

  test('a reload, close or back asks first only while a game runs', async () => {
    // A reload started by the page itself; the question, if one comes, is answered "stay".
    const tryToReload = async (page) => {
      const dialog = page.waitForEvent('dialog', { timeout: 2000 }).catch(() => null);
      await page.evaluate(() => {
        window.kelvoraSamePage = true;
        setTimeout(() => location.reload());
      });
      const shown = await dialog;
      if (shown) await shown.dismiss();
      await page.waitForLoadState();
      const stayed = await page.evaluate(() => window.kelvoraSamePage === true);
      return { asked: shown?.type() ?? null, stayed };
    };
    const { context, page } = await openPage(session);
    await page.click('#bar summary'); // a gesture, which the browser asks for
    assert.deepEqual(await tryToReload(page), { asked: null, stayed: false });
    await readyToStart(page);
    await startProgram(page);
    assert.deepEqual(await tryToReload(page), { asked: 'beforeunload', stayed: true });
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
    await context.close();
  });

  test('remembers the last options and the sound switch', async () => {
    const first = await openPage(session, '?args=-h9');
    await first.page.click('#bar summary');
    await first.page.check('#opt-m');
    await first.page.uncheck('#sound');
    const again = await first.context.newPage();
    await again.goto(session.url);
    await readyToStart(again);
    assert.equal(new URL(again.url()).searchParams.get('args'), '-h9 -m');
    assert.equal(await again.inputValue('#opt-h'), '9');
    assert.equal(await again.isChecked('#sound'), false);
    // An address with options of its own wins over what was remembered.
    await again.goto(`${session.url}?args=-c4`);
    await readyToStart(again);
    assert.equal(await again.inputValue('#opt-h'), '');
    assert.equal(await again.inputValue('#opt-c'), '4');
    await first.context.close();
  });
});

test('with sound off the speaker gets no tone, and with sound on it does', async () => {
  // Counts what would make the speaker sound: a source started, or a value above 0 set.
  const countTones = () => {
    window.kelvoraTones = 0;
    const set = AudioParam.prototype.setValueAtTime;
    AudioParam.prototype.setValueAtTime = function (value, ...rest) {
      if (value > 0) window.kelvoraTones += 1;
      return set.call(this, value, ...rest);
    };
    const start = AudioScheduledSourceNode.prototype.start;
    AudioScheduledSourceNode.prototype.start = function (...args) {
      window.kelvoraTones += 1;
      return start.apply(this, args);
    };
  };
  const { context, page } = await openPage(session, '', { init: countTones });
  const { layout, dialogs } = rigStart([]);
  await startProgram(page);
  const screen = new Screen(page, layout);
  await new Player(screen, dialogs).startGame();
  const beep = async () => {
    const before = await page.evaluate(() => window.kelvoraTones);
    // A hole of a line that is not the current one: the error beep.
    await screen.click([layout.guess_x[0], layout.line_y[4]]);
    await page.waitForTimeout(300);
    return (await page.evaluate(() => window.kelvoraTones)) - before;
  };
  await page.uncheck('#sound');
  assert.equal(await beep(), 0, 'no tone with sound off');
  await page.check('#sound');
  assert.ok((await beep()) > 0, 'tones with sound on');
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
  assert.equal(await page.locator('#outcome').innerText(), line.trim());
  assert.equal(await page.locator('#display').isHidden(), false, 'the text screen shows it');
  await context.close();
});

// Waits until the box is the largest 4:3 rectangle of the whole viewport, centred; returns
// the box and that rectangle.
async function fillsViewport(page) {
  const fitted = () => {
    const w = Math.min(innerWidth, Math.floor((innerHeight * 4) / 3));
    const h = Math.floor((w * 3) / 4);
    const want = [(innerWidth - w) / 2, Math.floor((innerHeight - h) / 2), w, h];
    const r = document.getElementById('box').getBoundingClientRect();
    const have = [r.x, r.y, r.width, r.height];
    return { have, want, done: have.every((v, i) => v === want[i]) };
  };
  await page.waitForFunction(`(${fitted})().done`, null, { timeout: 2000 }).catch(() => {});
  return page.evaluate(fitted);
}

describe('full screen gives the stage the whole screen and the largest 4:3 picture', () => {
  test('through the Fullscreen API', async () => {
    const { context, page } = await openPage(session);
    await startProgram(page);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
    const { have, want } = await fillsViewport(page);
    assert.deepEqual(have, want);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await context.close();
  });

  test('by filling the page where the browser has no Fullscreen API', async () => {
    const noFullscreen = () => {
      delete Element.prototype.requestFullscreen;
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    };
    const { context, page } = await openPage(session, '', { init: noFullscreen });
    await startProgram(page);
    await page.click('#fullscreen');
    const { have, want } = await fillsViewport(page);
    assert.deepEqual(have, want);
    // The same control leaves, and so does Escape.
    await page.click('#fullscreen');
    assert.notDeepEqual((await fillsViewport(page)).have, want);
    await page.click('#fullscreen');
    await fillsViewport(page);
    await page.keyboard.press('Escape');
    assert.notDeepEqual((await fillsViewport(page)).have, want);
    await context.close();
  });
});
