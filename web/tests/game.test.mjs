// Whole runs of the program in headless Chromium, at 640 x 480 and at 640 x 350 (-e): the
// introduction, the start screen against the rig's, a game won and a game lost.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Player } from './player.mjs';
import {
  endStatus,
  openPage,
  rigStart,
  rigTextShot,
  Screen,
  startBrowser,
  startProgram,
  waitForShot,
} from './support.mjs';

const INTRODUCTION = [
  'Kelvora V1.1,  may 1991.',
  '',
  'you may wish to change the default line and column numbers:',
  'start Kelvora with "Kelvra -hn -vm" , where n is the',
  'number of lines and m the number of columns...',
  '',
  'other possible options: -m allow multiple occurence of  same color',
  "                        -a talvorn's algorithm",
  'Finally the -cn options gives you n colors to choose from.',
  '',
  "Thank's for playing Kelvora...!",
  '',
  'hit return to continue...',
].join('\n');

const MODES = [
  { name: '640 x 480', args: [], touch: false },
  { name: '640 x 350 (-e), played by touch', args: ['-e'], touch: true },
];

for (const mode of MODES) {
  describe(`the game at ${mode.name}`, () => {
    const query = mode.args.length ? `?args=${encodeURIComponent(mode.args.join(' '))}` : '';
    let session;
    let rig;
    before(async () => {
      session = await startBrowser();
      rig = rigStart(mode.args);
    });
    after(() => session.close());

    // The end panel says the end in words, no status number, over the program's last screen:
    // the text screen, as after graphics on the desktop.
    async function assertEndShown(page, outcome) {
      assert.equal(await page.locator('#outcome').innerText(), outcome);
      assert.doesNotMatch(await page.locator('#end').innerText(), /\d|status/);
      const shown = await page.evaluate(() => {
        const { width, height } = document.getElementById('screen');
        return { visible: !document.getElementById('display').hidden, rows: (height * 640) / width };
      });
      assert.deepEqual(shown, { visible: true, rows: 400 }, 'the text screen shows');
    }

    async function started() {
      const opened = await openPage(session, query, { hasTouch: mode.touch });
      await startProgram(opened.page);
      const screen = new Screen(opened.page, rig.layout, { touch: mode.touch });
      const shown = await waitForShot(opened.page, rig.shot, screen.height);
      assert.equal(shown.count, 0, `the start screen differs from the rig's at ${shown.first}`);
      return { ...opened, screen, player: new Player(screen, rig.dialogs) };
    }

    test('the introduction on the text screen, and its text exactly as printed', async () => {
      const { page, context, errors } = await openPage(session, query);
      assert.equal(await page.locator('#console').innerText(), '');
      await page.click('#start');
      await page.waitForFunction(() => document.getElementById('console').innerText !== '');
      assert.equal(await page.locator('#console').innerText(), INTRODUCTION);
      const shown = await waitForShot(page, rigTextShot(), 400);
      assert.equal(shown.count, 0, `the text screen differs from the rig's at ${shown.first}`);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test("after Return the canvas equals the rig's shot, whole multiples included", async () => {
      const { page, context, screen } = await started();
      const { kx, ky } = await waitForShot(page, rig.shot, screen.height);
      // 1300 x 1020 leaves a 1280 x 960 picture: two canvas pixels a screen pixel each way.
      assert.deepEqual([kx, ky], [2, 2]);
      await context.close();
    });

    test('a game won with the code read during "cheat" ends with status 4', async () => {
      const { page, context, player, errors } = await started();
      await player.startGame();
      const secret = await player.readSecret();
      assert.equal(new Set(secret).size, secret.length, `a code of unique colours: ${secret}`);
      await player.placePegs(1, secret);
      await player.completeLine();
      await player.exit();
      assert.equal(await endStatus(page), '4');
      assert.equal(await page.locator('#console').innerText(), '');
      await assertEndShown(page, 'You found the code. Well played!');
      assert.deepEqual(errors, []);
      await context.close();
    });

    test('a game given up ends with the farewell and status 0, and plays again', async () => {
      const { page, context, screen, player } = await started();
      await player.startGame();
      // "end game" puts our cursor on "cancel". A mouse press with no motion counts there; a
      // tap is a new contact and counts where it lands. After a touch the arrow stays hidden.
      let dialog = await player.openDialog('end_game_button');
      if (mode.touch) assert.equal(await page.locator('#cursor').isHidden(), true);
      else assert.deepEqual(await screen.cursorAt(), dialog.pointerStart);
      if (mode.touch) await screen.click(dialog.second);
      else await screen.pressAgain();
      await player.waitUntilDialogCloses(dialog);
      // Asked again, and answered "yes" where the pointer really is.
      if (!mode.touch) await screen.move(dialog.second);
      dialog = await player.openDialog('end_game_button');
      await screen.click(dialog.first);
      await player.exit();
      assert.equal(await endStatus(page), '0');
      const farewell = 'thank you for playing Kelvora, Jorvan\n';
      assert.equal(await page.locator('#console').innerText(), farewell);
      await assertEndShown(page, farewell.trim());
      await page.click('#again');
      await page.waitForFunction(() => document.getElementById('console').innerText !== '');
      assert.equal(await page.locator('#console').innerText(), INTRODUCTION);
      assert.equal(await page.locator('#end').isHidden(), true);
      assert.equal(await page.locator('#start').isHidden(), true, 'no start overlay again');
      await context.close();
    });
  });
}
