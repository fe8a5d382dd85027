// The folder made for static hosts (scripts/web-dist.mjs, make web-dist) from the browser build: hashed
// names that match the files' contents and that every reference follows, the worker's cache named per
// build, compressed copies that hold the same bytes, the hosts' settings, clear failures, and
// scripts/serve-web.mjs serving it as a host would.
//
//   node --test tests/web/dist_test.mjs        (after `make web`; WEB_BUILD=dir overrides build/web)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const build = process.env.WEB_BUILD || path.join(top, 'build/web');
const script = path.join(top, 'scripts/web-dist.mjs');
const program = ['colorpour.js', 'colorpour.wasm', 'colorpour.data'];

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'colorpour-dist-'));
process.on('exit', () => fs.rmSync(tmp, {recursive: true, force: true}));

function dist(from, out) {
  return spawnSync(process.execPath, [script, from, out], {encoding: 'utf8'});
}
const sha10 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex').slice(0, 10);
// The file names quoted in a text (in quotes, or an attribute's value).
const quotedNames = (text) => [...text.matchAll(/["'](?:\.\/)?([\w.-]+\.(?:js|wasm|data|png|webmanifest|html))["']/g)].map((m) => m[1]);

test('web-dist names the build by its contents and every reference follows', () => {
  const out = path.join(tmp, 'one');
  const r = dist(build, out);
  assert.equal(r.status, 0, r.stderr);
  const files = fs.readdirSync(out);
  for (const plain of [...program, 'favicon.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) {
    assert.ok(!files.includes(plain), `${plain} is not left under its plain name`);
    const ext = path.extname(plain);
    const named = files.filter((f) => f.startsWith(plain.slice(0, -ext.length) + '.') && f.endsWith(ext) && /\.[0-9a-f]{10}\./.test(f));
    assert.equal(named.length, 1, `one hashed copy of ${plain}: ${named}`);
    assert.equal(named[0], `${plain.slice(0, -ext.length)}.${sha10(path.join(build, plain))}${ext}`);
    assert.deepEqual(fs.readFileSync(path.join(out, named[0])), fs.readFileSync(path.join(build, plain)));
  }
  for (const fixed of ['index.html', 'sw.js', 'manifest.webmanifest']) assert.ok(files.includes(fixed), fixed);

  for (const name of ['index.html', 'sw.js', 'manifest.webmanifest']) {
    const text = fs.readFileSync(path.join(out, name), 'utf8');
    const names = quotedNames(text);
    assert.ok(names.length > 0, `${name} names files`);
    for (const n of names) assert.ok(files.includes(n), `${name} names ${n}, which is there`);
  }
  const page = fs.readFileSync(path.join(out, 'index.html'), 'utf8');
  assert.match(page, /<link rel="preload" href="colorpour\.[0-9a-f]{10}\.js" as="script">/);
  assert.match(page, /script\.src = 'colorpour\.[0-9a-f]{10}\.js';/);
  assert.match(page, new RegExp(`wasmFile = 'colorpour\\.[0-9a-f]{10}\\.wasm', dataFile = 'colorpour\\.[0-9a-f]{10}\\.data', wasmBytes = ${fs.statSync(path.join(build, 'colorpour.wasm')).size};`));

  // The worker keeps every hashed file, in a cache of this build's name.
  const worker = fs.readFileSync(path.join(out, 'sw.js'), 'utf8');
  for (const f of files.filter((f) => /\.[0-9a-f]{10}\.(js|wasm|data)$/.test(f))) assert.ok(worker.includes(`'${f}'`), `the worker keeps ${f}`);
  const cache = /const CACHE = '([^']*)';/.exec(worker)[1];
  assert.notEqual(cache, /const CACHE = '([^']*)';/.exec(fs.readFileSync(path.join(build, 'sw.js'), 'utf8'))[1]);

  // The same build gives the same folder.
  const again = path.join(tmp, 'again');
  assert.equal(dist(build, again).status, 0);
  assert.deepEqual(fs.readdirSync(again).sort(), files.sort());
  assert.equal(fs.readFileSync(path.join(again, 'sw.js'), 'utf8'), worker);
});

test('web-dist writes compressed copies, host settings and the screenshots', () => {
  const out = path.join(tmp, 'two');
  assert.equal(dist(build, out).status, 0);
  const files = fs.readdirSync(out);
  const wasm = files.find((f) => f.endsWith('.wasm'));
  for (const f of [wasm, files.find((f) => /^colorpour\..*\.data$/.test(f)), 'index.html']) {
    const body = fs.readFileSync(path.join(out, f));
    assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(out, `${f}.br`))), body, `${f}.br`);
    assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(out, `${f}.gz`))), body, `${f}.gz`);
  }
  assert.ok(!files.some((f) => f.endsWith('.png.br') || f.endsWith('.png.gz')), 'pictures are not compressed again');
  const headers = fs.readFileSync(path.join(out, '_headers'), 'utf8');
  assert.match(headers, new RegExp(`/${wasm.replace(/\./g, '\\.')}\\n  Content-Type: application/wasm\\n  Cache-Control: public, max-age=31536000, immutable`));
  assert.match(headers, /\/sw\.js\n  Cache-Control: no-cache/);
  assert.match(fs.readFileSync(path.join(out, '.htaccess'), 'utf8'), /AddType application\/wasm \.wasm/);
  for (const shot of ['level.png', 'mystery.png', 'shop.png'])
    assert.ok(fs.statSync(path.join(out, 'screenshots', shot)).size > 10000, shot);
});

test('web-dist names what it misses', () => {
  // A build without its program, and a worker whose cache name cannot be given.
  const partial = path.join(tmp, 'partial');
  fs.mkdirSync(partial);
  for (const f of fs.readdirSync(path.join(top, 'app/web'))) fs.copyFileSync(path.join(build, f), path.join(partial, f));
  let r = dist(partial, path.join(tmp, 'partial-out'));
  assert.equal(r.status, 1);
  assert.match(r.stderr, /colorpour\.(data|js|wasm) is missing \(run make web\)/);
  for (const f of program) fs.copyFileSync(path.join(build, f), path.join(partial, f));
  fs.writeFileSync(path.join(partial, 'sw.js'), fs.readFileSync(path.join(build, 'sw.js'), 'utf8').replace(/const CACHE = [^;]*;/, 'let CACHE = 1;'));
  r = dist(partial, path.join(tmp, 'partial-out'));
  assert.equal(r.status, 1);
  assert.match(r.stderr, /sw\.js has no line const CACHE/);
});

// One raw response (no decoding) from the server.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

test('serve-web serves the hosting folder as a host would', async () => {
  const out = path.join(tmp, 'served');
  assert.equal(dist(build, out).status, 0);
  const child = spawn(process.execPath, [path.join(top, 'scripts/serve-web.mjs'), out, '--port', '0']);
  try {
    const base = await new Promise((resolve, reject) => {
      child.stdout.on('data', (d) => {
        const m = /http:\/\/[\d.]+:(\d+)\//.exec(d.toString());
        if (m) resolve(`http://127.0.0.1:${m[1]}/`);
      });
      child.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    });
    const wasm = fs.readdirSync(out).find((f) => f.endsWith('.wasm'));
    const br = await get(base + wasm, {'Accept-Encoding': 'gzip, deflate, br'});
    assert.equal(br.status, 200);
    assert.equal(br.headers['content-type'], 'application/wasm');
    assert.equal(br.headers['content-encoding'], 'br');
    assert.equal(br.headers['cache-control'], 'public, max-age=31536000, immutable');
    assert.deepEqual(zlib.brotliDecompressSync(br.body), fs.readFileSync(path.join(out, wasm)));
    const gz = await get(base + wasm, {'Accept-Encoding': 'gzip'});
    assert.equal(gz.headers['content-encoding'], 'gzip');
    assert.deepEqual(zlib.gunzipSync(gz.body), fs.readFileSync(path.join(out, wasm)));
    const plain = await get(base + wasm);
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, fs.readFileSync(path.join(out, wasm)));
    const page = await get(base, {'Accept-Encoding': 'br'});
    assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(page.headers['cache-control'], 'no-cache');
    assert.equal((await get(base + 'sw.js')).headers['cache-control'], 'no-cache');
  } finally {
    child.kill();
  }
});
