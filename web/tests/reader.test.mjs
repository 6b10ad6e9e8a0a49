// What a screen reader finds in the page over a whole game, read from Chromium's own
// accessibility tree: the text screen's words in a live region while the text screen shows,
// none of them while graphics show, and the live region back, with the new run's words, when
// the game is played again; while graphics show, the sentences of the screen in a live region
// of their own, the rig's sentences for the same game without the text screen's lines, and the
// board's rated lines as a table, a row each; F3 or the options form's box switches the
// sentences off and on, and the page remembers which.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Player } from './player.mjs';
import {
  endStatus,
  middleOf,
  openPage,
  rigStart,
  runRig,
  Screen,
  startBrowser,
  startProgram,
} from './support.mjs';

const INTRO_FIRST = 'Kelvora V1.1,  may 1991.';
const INTRO_LAST = 'hit return to continue...';

async function fullTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes;
}

// The text of each live region in the tree: the names of the text nodes inside it that the
// tree does not ignore, in order.
function liveRegions(nodes) {
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textOf = (node) => {
    const own = !node.ignored && node.role?.value === 'StaticText' ? (node.name?.value ?? '') : '';
    return own + (node.childIds ?? []).map((id) => textOf(byId.get(id))).join('');
  };
  const live = (node) => node.properties?.find((p) => p.name === 'live')?.value.value;
  return nodes
    .filter((node) => !node.ignored && ['polite', 'assertive'].includes(live(node)))
    .map((node) => ({ live: live(node), text: textOf(node) }));
}

// Whether any node the tree does not ignore has `text` in its name.
function named(nodes, text) {
  return nodes.some((node) => !node.ignored && (node.name?.value ?? '').includes(text));
}

// The rows of the tables in the tree, each the names of its cells (header rows left out).
function tableRows(nodes) {
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  return nodes
    .filter((node) => !node.ignored && node.role?.value === 'row')
    .map((row) => (row.childIds ?? []).map((id) => byId.get(id)))
    .filter((cells) => cells.every((cell) => cell.role?.value === 'cell'))
    .map((cells) => cells.map((cell) => cell.name?.value ?? ''));
}

// Every paragraph the page adds to the sentences' live region, in order.
function logSentences() {
  window.said = [];
  new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) window.said.push(node.textContent);
    }
  }).observe(document.getElementById('said'), { childList: true });
}

// The game's calendar time, in the page as on the rig: the same secret.
const CALENDAR_SECONDS = 1_000_000_000;

async function assertIntroductionLive(page) {
  const nodes = await fullTree(page);
  const regions = liveRegions(nodes).filter(
    (region) => region.text.includes(INTRO_FIRST) && region.text.includes(INTRO_LAST),
  );
  assert.ok(regions.length > 0, `no live region holds the introduction: ${JSON.stringify(
    liveRegions(nodes))}`);
  assert.ok(regions.every((region) => region.live === 'polite'));
}

let session;
let rig;
before(async () => {
  session = await startBrowser();
  rig = rigStart([]);
});
after(() => session.close());

test('the text screen in a live region, and out of the tree while graphics show', async () => {
  const { page, context, errors } = await openPage(session);
  await page.clock.setFixedTime(CALENDAR_SECONDS * 1000);
  await page.evaluate(logSentences);
  await page.click('#start');
  await page.waitForFunction(
    (last) => document.getElementById('console').textContent.endsWith(last),
    INTRO_LAST,
  );
  await assertIntroductionLive(page);

  const introduction = await page.locator('#console').textContent();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('display').hidden);
  const screen = new Screen(page, rig.layout);
  // Each click with its time, for the rig to play the same game.
  const clicks = [];
  const click = screen.click.bind(screen);
  screen.click = (point) => {
    clicks.push({ point, at: performance.now() });
    return click(point);
  };
  const player = new Player(screen, rig.dialogs);
  await player.startGame();
  // Through the options phase, "cheat" and its dialog, a line wrong, a line right and the won
  // display.
  const checkpoints = [];
  checkpoints.push(await fullTree(page));
  const secret = await player.readSecret();
  checkpoints.push(await fullTree(page));
  assert.deepEqual(tableRows(checkpoints.at(-1)), [], 'no table before a line is rated');
  await player.placePegs(1, [...secret.slice(1), secret[0]]);
  await player.completeLine();
  await page.waitForFunction(() => window.said.some((s) => s.startsWith('line 2 ')));
  checkpoints.push(await fullTree(page));
  const [rated] = tableRows(checkpoints.at(-1));
  assert.deepEqual(tableRows(checkpoints.at(-1)), [rated]);
  await player.placePegs(2, secret);
  await player.completeLine();
  await player.waitForEndButtons();
  await page.waitForFunction(() => window.said.at(-1) === 'buttons: play again, exit');
  checkpoints.push(await fullTree(page));
  for (const [i, nodes] of checkpoints.entries()) {
    for (const text of [INTRO_FIRST, INTRO_LAST]) {
      assert.ok(!named(nodes, text), `"${text}" is in the tree at checkpoint ${i + 1}`);
    }
  }

  // The same game on the rig: the same calendar time, the introduction's Return, the same
  // clicks as far apart.
  const script = ['key return', 'wait 200'];
  for (const [i, { point, at }] of clicks.entries()) {
    if (i > 0) script.push(`wait ${Math.max(0, Math.round(at - clicks[i - 1].at) - 40)}`);
    script.push(`click ${point.join(' ')}`);
  }
  const played = runRig([], [...script, 'wait 500'], { time: CALENDAR_SECONDS });
  assert.deepEqual(played.layout.secret.slice(0, secret.length), secret, 'the same secret');
  assert.equal(played.layout.solved, 1);
  // Every sentence once, in order, but the text screen's lines: the console's mirror says them.
  const textLines = new Set(introduction.split('\n').map((line) => line.trim()));
  const said = await page.evaluate(() => window.said);
  assert.deepEqual(said, played.said.filter((sentence) => !textLines.has(sentence)));
  assert.ok(played.said.includes(INTRO_LAST), 'the rig says the text screen');
  const end = checkpoints.at(-1);
  const region = liveRegions(end).filter((r) => r.text.includes('buttons: play again, exit'));
  assert.equal(region.length, 1, 'the last sentences in one live region');
  assert.equal(region[0].live, 'polite');
  assert.ok(region[0].text.endsWith(said.slice(-5).join('')), 'the last ones still there, in order');

  // A row a rated line, as the rig says it: "line N: guess: rating".
  const lines = played.said.filter((s) => /^line \d+: /.test(s)).map((s) => s.split(': '));
  assert.deepEqual(lines.map(([line]) => line), ['line 1', 'line 2']);
  const rows = lines.map(([line, guess, rating]) => [line.slice(5), guess, rating]);
  assert.deepEqual(tableRows(end), rows);
  assert.deepEqual(rated, rows[0]);
  assert.deepEqual(rows.map((row) => row[2]), [`${secret.length} white`, `${secret.length} black`]);

  await player.exit();
  assert.equal(await endStatus(page), '4');
  const ended = await fullTree(page);
  assert.ok(named(ended, 'You found the code. Well played!'), 'the end is said in words');
  assert.ok(!named(ended, INTRO_LAST));

  await page.click('#again');
  await page.waitForFunction(
    (last) => document.getElementById('console').textContent.endsWith(last),
    INTRO_LAST,
  );
  await assertIntroductionLive(page);
  assert.deepEqual(errors, []);
  await context.close();
});

test('F3 and the options form switch the sentences off and on, remembered', async () => {
  const { page, context, errors } = await openPage(session);
  await page.evaluate(logSentences);
  const box = page.locator('#speech');
  assert.equal(await box.isChecked(), true, 'on at first');
  await startProgram(page);
  const player = new Player(new Screen(page, rig.layout), rig.dialogs);
  await player.startGame();
  await page.waitForFunction(() => window.said.some((s) => s.startsWith('line 1 ')));
  await page.keyboard.press('F3');
  assert.equal(await box.isChecked(), false, 'F3 unchecks the box');
  assert.equal(await page.locator('#said').textContent(), '', 'nothing left to read');
  const before = await page.evaluate(() => window.said.length);
  await player.pick(rig.layout.palette[1]);
  await page.click('#bar summary');
  await box.check();
  await player.pick(rig.layout.palette[2]);
  await page.waitForFunction((n) => window.said.length > n, before);
  const after = await page.evaluate((n) => window.said.slice(n), before);
  assert.deepEqual(after.map((s) => s.split(', ')[1]), ['3 of 8'], `said: ${after}`);
  await page.keyboard.press('F3');
  assert.equal(await page.evaluate(() => localStorage.getItem('kelvora.speech')), 'off');

  const again = await context.newPage();
  await again.goto(session.url);
  assert.equal(await again.locator('#speech').isChecked(), false, 'off is remembered');
  assert.deepEqual(errors, []);
  await context.close();
});
