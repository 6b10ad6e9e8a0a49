// The local server (web/serve.mjs) on a small folder with a sibling whose name begins with
// the folder's: the types of the site's files, and requests that try to leave the folder or
// are malformed, sent as raw bytes so that nothing tidies them on the way.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../serve.mjs';

const SECRET = 'the sibling folder';
let folder;
let server;
let port;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'kelvora-serve-'));
  const site = join(folder, 'site');
  mkdirSync(site);
  mkdirSync(join(folder, 'site-private'));
  writeFileSync(join(folder, 'site-private', 'secret.txt'), SECRET);
  writeFileSync(join(folder, 'secret.txt'), SECRET);
  writeFileSync(join(site, 'index.html'), '<!doctype html>');
  writeFileSync(join(site, 'kelvora.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(site, 'kelvora.webmanifest'), '{}');
  writeFileSync(join(site, 'host.js'), '');
  ({ server } = await serve(site));
  port = server.address().port;
});
after(() => {
  server.close();
  rmSync(folder, { recursive: true, force: true });
});

// Sends `head` as it stands and returns the status and the body of the answer.
function raw(head) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const status = Number(/^HTTP\/1\.1 (\d+)/.exec(text)?.[1] ?? 0);
      const type = /\r\ncontent-type: ([^\r]*)/i.exec(text)?.[1] ?? '';
      resolve({ status, type, body: text.slice(text.indexOf('\r\n\r\n') + 4) });
    });
    socket.write(head);
  });
}

const get = (path) => raw(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

describe('the site is served with its types', () => {
  const cases = [
    ['/', 'text/html; charset=utf-8'],
    ['/kelvora.wasm', 'application/wasm'],
    ['/kelvora.webmanifest', 'application/manifest+json; charset=utf-8'],
    ['/host.js', 'text/javascript; charset=utf-8'],
  ];
  for (const [path, type] of cases) {
    test(path, async () => {
      const answer = await get(path);
      assert.equal(answer.status, 200);
      assert.equal(answer.type, type);
    });
  }
  test('a missing file is 404', async () => {
    assert.equal((await get('/nothing.js')).status, 404);
  });
});

describe('nothing outside the folder is served, and bad requests leave the server up', () => {
  const attempts = [
    '/..%2fsite-private/secret.txt',
    '/..%2Fsite-private%2Fsecret.txt',
    '/%2e%2e/site-private/secret.txt',
    '/../site-private/secret.txt',
    '/..%5csite-private%5csecret.txt',
    '/..%2fsecret.txt',
    '/%2e%2e%2f%2e%2e%2fsecret.txt',
    'http://127.0.0.1/../site-private/secret.txt',
    '/%',
    '/%E0%A4%A',
    '/%zz.js',
    '/%00',
    '*',
  ];
  for (const path of attempts) {
    test(`GET ${path}`, async () => {
      const answer = await get(path);
      assert.ok(answer.status >= 400 && answer.status < 500, `status ${answer.status}`);
      assert.doesNotMatch(answer.body, new RegExp(SECRET));
      assert.equal((await get('/')).status, 200, 'the server still answers');
    });
  }
  test('a request line that is not HTTP', async () => {
    assert.equal((await raw('NOT A REQUEST\r\n\r\n')).status, 400);
    assert.equal((await get('/')).status, 200, 'the server still answers');
  });
});
