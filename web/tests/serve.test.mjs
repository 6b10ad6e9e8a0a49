// The local server (web/serve.mjs) on a small folder with a sibling whose name begins with
// the folder's: the types of the site's files, compression for the clients that accept it, a
// long address, and requests that try to leave the folder or are malformed, sent as raw bytes
// so that nothing tidies them on the way.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync, inflateSync } from 'node:zlib';

import { serve } from '../serve.mjs';

const SECRET = 'the sibling folder';
// Large enough to be worth compressing, and compressible.
const SCRIPT = 'export const tones = [440, 880];\n'.repeat(200);
const PROGRAM = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d]), Buffer.alloc(4000, 7)]);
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
  writeFileSync(join(site, 'index.html'), '<!doctype html>'.repeat(100));
  writeFileSync(join(site, 'kelvora.wasm'), PROGRAM);
  writeFileSync(join(site, 'kelvora.webmanifest'), '{}');
  writeFileSync(join(site, 'host.js'), SCRIPT);
  ({ server } = await serve(site));
  port = server.address().port;
});
after(() => {
  server.close();
  rmSync(folder, { recursive: true, force: true });
});

// Sends `head` as it stands and returns the status, the type, the encoding and the body of
// the answer (HTTP/1.0, so that the body comes whole, not in chunks).
function raw(head) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const answer = Buffer.concat(chunks);
      const text = answer.toString('latin1');
      const header = (name) => new RegExp(`\r\n${name}: ([^\r]*)`, 'i').exec(text)?.[1] ?? '';
      const status = Number(/^HTTP\/1\.[01] (\d+)/.exec(text)?.[1] ?? 0);
      const start = text.indexOf('\r\n\r\n') + 4;
      resolve({
        status,
        type: header('content-type'),
        encoding: header('content-encoding'),
        body: text.slice(start),
        bytes: answer.subarray(start),
      });
    });
    socket.write(head);
  });
}

const get = (path, headers = '') =>
  raw(`GET ${path} HTTP/1.0\r\nHost: 127.0.0.1\r\n${headers}Connection: close\r\n\r\n`);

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

describe('text and the program go compressed to a client that accepts it', () => {
  const decode = {
    br: brotliDecompressSync,
    gzip: gunzipSync,
    deflate: inflateSync,
    '': (bytes) => bytes,
  };
  const cases = [
    ['/host.js', 'gzip, deflate, br', 'br', SCRIPT],
    ['/index.html', 'gzip, deflate', 'gzip', '<!doctype html>'.repeat(100)],
    ['/kelvora.wasm', 'gzip', 'gzip', PROGRAM],
    ['/host.js', 'deflate', 'deflate', SCRIPT],
    ['/host.js', null, '', SCRIPT],
    ['/kelvora.wasm', 'identity', '', PROGRAM],
  ];
  for (const [path, accepted, encoding, content] of cases) {
    test(`${path}, accepting ${accepted}`, async () => {
      const answer = await get(path, accepted === null ? '' : `Accept-Encoding: ${accepted}\r\n`);
      assert.equal(answer.status, 200);
      assert.equal(answer.encoding, encoding);
      assert.deepEqual(decode[encoding](answer.bytes), Buffer.from(content));
      if (encoding) assert.ok(answer.bytes.length < content.length / 4, 'smaller');
    });
  }
});

test('an address as long as a browser sends is answered with the page', async () => {
  const answer = await get(`/?args=-h9${'%20-zz'.repeat(20_000)}`);
  assert.equal(answer.status, 200);
  assert.ok(answer.body.startsWith('<!doctype html>'));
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
