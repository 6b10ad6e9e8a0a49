// The built site stays small: every file it serves, gzipped as a server would send it, adds up
// to at most 72 KB, keyboard play, marks and speech included.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gzipSync } from 'node:zlib';

import { SITE } from './support.mjs';

test('the built files are at most 72 KB gzipped', () => {
  const names = readdirSync(SITE);
  for (const name of ['index.html', 'kelvora.wasm', 'kelvora.js', 'service-worker.js']) {
    assert.ok(names.includes(name), `${name} is built`);
  }
  const sizes = names.map((name) => gzipSync(readFileSync(join(SITE, name)), { level: 9 }).length);
  const total = sizes.reduce((sum, size) => sum + size, 0);
  assert.ok(total <= 72_000, `${total} bytes gzipped`);
});
