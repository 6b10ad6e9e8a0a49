// Installable and offline, in headless Chromium: the manifest and its icons as the browser
// reads them, the game loaded and played to the board with the server gone and the network
// off, and a new build that takes over at the next load. Each test serves a copy of the site
// of its own, which it may change or stop.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../serve.mjs';
import { openPage, rigStart, startBrowser, startProgram, waitForShot } from './support.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(() => session.close());

// A copy of the built site, served on a port of its own.
async function servedCopy() {
  const folder = mkdtempSync(join(tmpdir(), 'kelvora-site-'));
  cpSync(session.site, folder, { recursive: true });
  const { server, url } = await serve(folder);
  return {
    folder,
    url,
    stop() {
      server.close();
      server.closeAllConnections();
    },
    remove() {
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Opens the copy's page and waits until its service worker controls it.
async function openKept(copy) {
  const opened = await openPage({ ...session, url: copy.url });
  const controlled = await opened.page.evaluate(() => {
    const control = (async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => {
          navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
        });
      }
      return true;
    })();
    return Promise.race([control, new Promise((resolve) => setTimeout(resolve, 10000, false))]);
  });
  assert.ok(controlled, 'a service worker controls the page');
  return opened;
}

const kept = (page) =>
  page.evaluate(async () => {
    const names = await caches.keys();
    const files = await Promise.all(
      names.map(async (name) => (await (await caches.open(name)).keys()).length),
    );
    return names.map((name, i) => ({ name, files: files[i] }));
  });

test('the manifest makes the page installable, with icons the program drew', async () => {
  const copy = await servedCopy();
  const { context, page } = await openKept(copy);
  const cdp = await context.newCDPSession(page);
  const { errors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(errors ?? [], [], JSON.stringify(errors));
  const { url, errors: problems } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(problems, []);
  const manifest = await (await page.request.get(url)).json();
  assert.equal(manifest.name, 'Kelvora');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'landscape');
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const image = await createImageBitmap(await (await fetch(src)).blob());
      return `${image.width}x${image.height}`;
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  await context.close();
  copy.stop();
  copy.remove();
});

test('with the server gone and the network off the game loads and plays to the board', async () => {
  const copy = await servedCopy();
  const { context, page } = await openKept(copy);
  const [first] = await kept(page);
  // An address with options keeps no second copy of the page.
  await page.goto(`${copy.url}?args=-h20`);
  await page.waitForSelector('body[data-state=start]');
  assert.deepEqual(await kept(page), [first]);
  copy.stop();
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('body[data-state=start]');
  const { layout, shot } = rigStart(['-h20']);
  await startProgram(page);
  const shown = await waitForShot(page, shot, layout.getmaxy + 1);
  assert.equal(shown.count, 0, `the screen differs from the rig's at ${shown.first}`);
  await context.close();
  copy.remove();
});

test('a new build takes over at the next load, and only its files are kept', async () => {
  const copy = await servedCopy();
  const { context, page } = await openKept(copy);
  const [first] = await kept(page);
  // The new build: another page title, and so another worker version.
  const index = join(copy.folder, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Kelvora', '<title>Kelvora 2'));
  const worker = join(copy.folder, 'service-worker.js');
  const source = readFileSync(worker, 'utf8');
  // The built worker is minified, its version written without blanks or in either quotes.
  writeFileSync(worker, source.replace(/VERSION\s*=\s*(['"])[^'"]*\1/, "VERSION='next'"));
  await page.reload();
  assert.equal(await page.title(), 'Kelvora 2');
  let stored = [];
  for (const deadline = Date.now() + 5000; Date.now() < deadline; ) {
    stored = await kept(page);
    if (stored.length === 1 && stored[0].name === 'kelvora-next') break;
    await page.waitForTimeout(50);
  }
  assert.deepEqual(stored, [{ name: 'kelvora-next', files: first.files }]);
  assert.notEqual(first.name, 'kelvora-next');
  copy.stop();
  await context.setOffline(true);
  await page.reload();
  assert.equal(await page.title(), 'Kelvora 2');
  await context.close();
  copy.remove();
});
