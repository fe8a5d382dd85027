// The offline worker (app/web/sw.js) and the hosting folder's server, through a local proxy that counts
// what crosses the network and can hold every answer back (the page's own network throttling does not
// reach a service worker, a proxy does): a first visit sends each file once; a repeat visit starts from
// the worker's cache while the network answers nothing; a new build is kept in the background, said on
// screen, and is what the next start plays, with no unchanged file sent again.
//
//   node --test tests/web/offline_test.mjs      (after `make web-dist`; CHROMIUM=path overrides the browser,
//                                                WEB_DIR=dir the folder served)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {findChromium} from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const webDir = process.env.WEB_DIR || path.join(top, 'build/web-dist');

function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(top, 'scripts/serve-web.mjs'), dir, '--port', '0']);
    child.stdout.on('data', (d) => {
      const m = /http:\/\/[\d.]+:(\d+)\//.exec(d.toString());
      if (m) resolve({port: Number(m[1]), child});
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

// The network between the browser and the server: every answer's status and body bytes by path, and a
// switch that holds answers back until it is opened again.
function proxy() {
  const p = {upstream: 0, held: false, waiting: [], log: []};
  p.release = () => {
    p.held = false;
    for (const go of p.waiting.splice(0)) go();
  };
  p.server = http.createServer((req, res) => {
    const forward = () => {
      const up = http.request({host: '127.0.0.1', port: p.upstream, path: req.url, method: req.method, headers: req.headers}, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        let bytes = 0;
        answer.on('data', (c) => { bytes += c.length; });
        answer.on('end', () => p.log.push({path: new URL(req.url, 'http://x').pathname, status: answer.statusCode, bytes}));
        answer.pipe(res);
      });
      up.on('error', () => res.destroy());
      req.pipe(up);
    };
    if (p.held) p.waiting.push(forward);
    else forward();
  });
  return new Promise((resolve) => p.server.listen(0, '127.0.0.1', () => {
    p.url = `http://127.0.0.1:${p.server.address().port}/`;
    resolve(p);
  }));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, fn, ms = 20000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await fn();
    if (v) return v;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function boardReady(page) {
  return waitFor('the board', () => page.evaluate(() => {
    if (typeof Module === 'undefined' || !Module.calledRun) return null;
    const st = JSON.parse(Module.ccall('colorpour_driver', 'string', ['string'], ['{"cmd":"state"}'])).state;
    return st && st.tubes && st.tubes.length > 0 ? st : null;
  }).catch(() => null));
}

// The worker's cache: its name and the files in it (their names without the folder).
const kept = (page) => page.evaluate(async () => {
  const names = (await caches.keys()).filter((k) => k.startsWith('colorpour-'));
  const files = [];
  for (const n of names) for (const r of await (await caches.open(n)).keys()) files.push(new URL(r.url).pathname.slice(1));
  return {names, files: files.sort()};
});

// The files the worker keeps, as the hosting folder names them.
function workerFiles(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(text)[1].replace(/'/g, '"'));
}

// A second build of the same folder: the page changed (a mark in it), so the worker and its cache's
// name change too; every content-hashed file stays.
function nextBuild(from, to) {
  fs.cpSync(from, to, {recursive: true});
  const page = fs.readFileSync(path.join(to, 'index.html'), 'utf8').replace('<head>', '<head>\n<meta name="colorpour-test-build" content="two">');
  const worker = fs.readFileSync(path.join(to, 'sw.js'), 'utf8').replace(/const CACHE = '[^']*';/, "const CACHE = 'colorpour-test-two';");
  for (const [name, text] of [['index.html', page], ['sw.js', worker]]) {
    fs.writeFileSync(path.join(to, name), text);
    fs.writeFileSync(path.join(to, `${name}.br`), zlib.brotliCompressSync(text));
    fs.writeFileSync(path.join(to, `${name}.gz`), zlib.gzipSync(text));
  }
}

test('the offline worker: each file sent once, a repeat visit from the cache, a new version in the background', {timeout: 180000}, async (t) => {
  if (fs.existsSync(path.join(webDir, 'colorpour.wasm'))) return t.skip('a plain build asks the network first; this is the hosting folder\'s');
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'colorpour-offline-'));
  const one = await serve(webDir);
  const net = await proxy();
  net.upstream = one.port;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const servers = [one.child];
  try {
    const context = await browser.newContext({viewport: {width: 412, height: 915}, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    const errors = [];
    context.on('weberror', (e) => errors.push(`page error: ${e.error().message}`));
    const files = workerFiles(webDir);
    let page;

    await t.test('a first visit sends each file once and keeps every one', async () => {
      page = await context.newPage();
      await page.goto(net.url);
      await boardReady(page);
      await waitFor('every file kept', async () => (await kept(page)).files.length >= files.length);
      await sleep(500);
      const {files: inCache, names} = await kept(page);
      assert.equal(names.length, 1, names.join(' '));
      assert.deepEqual(inCache, [...files].sort());
      // Each file's body crossed the network once at most (a 304 sends none); each kept file once.
      const bodies = new Map();
      for (const r of net.log) if (r.status === 200) bodies.set(r.path, (bodies.get(r.path) || 0) + 1);
      const twice = [...bodies].filter(([, n]) => n > 1).map(([p, n]) => `${p} ${n}x`);
      assert.deepEqual(twice, [], 'files sent more than once');
      for (const f of files) {
        const where = f === 'index.html' ? ['/', '/index.html'] : [`/${f}`];
        assert.equal(where.reduce((n, p) => n + (bodies.get(p) || 0), 0), 1, `${f} sent once`);
      }
      const bad = net.log.filter((r) => r.status >= 400).map((r) => `${r.status} ${r.path}`);
      assert.deepEqual(bad, []);
    });

    await t.test('a repeat visit starts from the cache while the network answers nothing', async () => {
      await page.close();
      net.log.length = 0;
      net.held = true;
      page = await context.newPage();
      const answered = [];
      page.on('response', (r) => answered.push({path: new URL(r.url()).pathname, fromWorker: r.fromServiceWorker()}));
      await page.goto(net.url, {waitUntil: 'domcontentloaded'});
      await boardReady(page);
      const program = answered.filter((r) => /\.(html|js|wasm|data)$|\/$/.test(r.path));
      assert.ok(program.length >= 4, JSON.stringify(program));
      assert.deepEqual(program.filter((r) => !r.fromWorker), [], 'every file of the game came from the worker');
      // Nothing of the game was asked of the network (the browser may look for a new sw.js).
      const asked = net.waiting.length + net.log.length;
      assert.ok(asked <= 1, `${asked} requests reached the network`);
      net.release();
    });

    await t.test('a new build is kept in the background, said on screen, and plays at the next start', async () => {
      const twoDir = path.join(tmp, 'two');
      nextBuild(webDir, twoDir);
      const two = await serve(twoDir);
      servers.push(two.child);
      net.upstream = two.port;
      net.log.length = 0;
      // Opening the game again: it starts from the cache (the old version) while the browser finds the
      // new worker, which keeps the new build and says so.
      await page.reload();
      await boardReady(page);
      await waitFor('the new version note', () => page.evaluate(() => {
        const note = document.getElementById('update');
        return !note.hidden && !note.classList.contains('gone') && getComputedStyle(note).display !== 'none';
      }));
      assert.equal(await page.evaluate(() => !!document.querySelector('meta[name="colorpour-test-build"]')), false, 'the open page plays on');
      // The new worker drops the old build's cache as it takes over.
      await waitFor('the old cache dropped', async () => (await kept(page)).names.join() === 'colorpour-test-two', 15000);
      assert.deepEqual((await kept(page)).files, [...workerFiles(twoDir)].sort());
      const sent = net.log.filter((r) => r.status === 200).map((r) => r.path).sort();
      assert.deepEqual(sent.filter((p) => /\.[0-9a-f]{10}\./.test(p)), [], 'no unchanged file is sent again');
      assert.ok(sent.includes('/sw.js') && sent.some((p) => p === '/' || p === '/index.html'), sent.join(' '));
      // The next start is the new version, from the cache.
      net.held = true;
      await page.reload({waitUntil: 'domcontentloaded'});
      await boardReady(page);
      assert.equal(await page.evaluate(() => !!document.querySelector('meta[name="colorpour-test-build"]')), true);
      assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true, 'no note at the start of the new version');
      net.release();
    });

    await t.test('no page errors', () => assert.deepEqual(errors, []));
  } finally {
    net.release();
    await browser.close();
    net.server.close();
    for (const c of servers) c.kill();
    fs.rmSync(tmp, {recursive: true, force: true});
  }
});

// What a static host sends beside the files: validators a kept copy is checked against.
test('serve-web answers a copy the browser holds with 304 Not Modified', async () => {
  const {port, child} = await serve(webDir);
  const get = (p, headers) => new Promise((resolve, reject) => {
    http.get({host: '127.0.0.1', port, path: p, headers}, (res) => {
      res.resume();
      res.on('end', () => resolve(res));
    }).on('error', reject);
  });
  try {
    for (const [p, coding] of [['/', 'br'], ['/sw.js', 'gzip'], ['/manifest.webmanifest', 'identity']]) {
      const accept = coding === 'identity' ? {} : {'accept-encoding': coding};
      const first = await get(p, accept);
      assert.equal(first.statusCode, 200, p);
      assert.ok(first.headers.etag, `${p} has an ETag`);
      assert.ok(first.headers['last-modified'], `${p} has a Last-Modified`);
      assert.equal((await get(p, {...accept, 'if-none-match': first.headers.etag})).statusCode, 304, `${p} by its ETag`);
      assert.equal((await get(p, {...accept, 'if-modified-since': first.headers['last-modified']})).statusCode, 304, `${p} by its date`);
      assert.equal((await get(p, {...accept, 'if-none-match': '"another"'})).statusCode, 200, `${p}, another copy`);
      // Another encoding is another body: its tag differs.
      const other = await get(p, coding === 'br' ? {} : {'accept-encoding': 'br'});
      assert.notEqual(other.headers.etag, first.headers.etag, `${p}: each encoding its own tag`);
    }
  } finally {
    child.kill();
  }
});
