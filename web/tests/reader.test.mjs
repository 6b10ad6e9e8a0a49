// What a screen reader finds in the page over a whole game, read from Chromium's own
// accessibility tree: the text screen's words in a live region while the text screen shows,
// none of them while graphics show, and the live region back, with the new run's words, when
// the game is played again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Player } from './player.mjs';
import { endStatus, openPage, rigStart, Screen, startBrowser } from './support.mjs';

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
  await page.click('#start');
  await page.waitForFunction(
    (last) => document.getElementById('console').textContent.endsWith(last),
    INTRO_LAST,
  );
  await assertIntroductionLive(page);

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('display').hidden);
  const screen = new Screen(page, rig.layout);
  const player = new Player(screen, rig.dialogs);
  await player.startGame();
  // Through the options phase, "cheat" and its dialog, a rated line and the won display.
  const checkpoints = [];
  checkpoints.push(await fullTree(page));
  const secret = await player.readSecret();
  checkpoints.push(await fullTree(page));
  await player.placePegs(1, secret);
  await player.completeLine();
  await player.waitForEndButtons();
  checkpoints.push(await fullTree(page));
  for (const [i, nodes] of checkpoints.entries()) {
    for (const text of [INTRO_FIRST, INTRO_LAST]) {
      assert.ok(!named(nodes, text), `"${text}" is in the tree at checkpoint ${i + 1}`);
    }
  }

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
