// The browser build played as a phone: Debian's Chromium through playwright-core, a 412 x 915 CSS px
// screen at device scale 2 with touch. Serves the folder made for hosting (build/web-dist, content-hashed
// names and compressed copies) with scripts/serve-web.mjs and checks: the program arriving by its
// hashed names with its types, no page
// error, a drawing buffer that matches the canvas at every orientation, touch lifts and pours (once
// each, where the finger is), a lost and restored WebGL context, a won level kept across a reload, and
// errors caught inside the game as on the desktop (driver mistakes, a broken stored file, a bad remote
// value).
//
//   node --test tests/web/phone_test.mjs        (after `make web-dist`; CHROMIUM=path overrides the browser,
//                                                WEB_DIR=dir the folder served)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {findChromium} from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const webDir = process.env.WEB_DIR || path.join(top, 'build/web-dist');

// The static server on a free port; resolves to its base URL.
function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(top, 'scripts/serve-web.mjs'), webDir, '--port', '0']);
    child.stdout.on('data', (d) => {
      const m = /http:\/\/[\d.]+:(\d+)\//.exec(d.toString());
      if (m) resolve({url: `http://127.0.0.1:${m[1]}/`, child});
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One driver line in the page, its reply parsed (the same commands as --headless --driver).
async function driverLine(page, line) {
  const text = await page.evaluate((l) => Module.ccall('colorpour_driver', 'string', ['string'], [l]), line);
  return JSON.parse(text);
}
async function driver(page, cmd) {
  const reply = await driverLine(page, JSON.stringify(cmd));
  assert.ok(reply.ok, `${cmd.cmd}: ${JSON.stringify(reply)}`);
  return reply;
}

// The saved game's folder in the page's file system, and writing a file there as the browser's
// storage will hold it after a reload.
const dataDir = '/home/web_user/.local/share/colorpour';
// The copy to the browser's storage takes its turn in the game's own queue of copies (Module.storageSync),
// so that it never runs while one of the game's does.
async function writeStored(page, name, text) {
  await page.evaluate(([dir, n, t]) => new Promise((resolve, reject) => {
    FS.writeFile(`${dir}/${n}`, t);
    const q = Module.storageSync || (Module.storageSync = {running: false, again: false, done: 0});
    const run = () => {
      q.running = true;
      FS.syncfs(false, (err) => {
        q.running = false;
        q.done++;
        if (q.again) {
          q.again = false;
          run();
        } else if (err) {
          reject(err);
        } else {
          resolve();
        }
      });
    };
    const whenFree = () => (q.running ? setTimeout(whenFree, 20) : run());
    whenFree();
  }), [dataDir, name, text]);
}
const storedNames = (page) => page.evaluate((dir) => FS.readdir(dir), dataDir);
const state = async (page) => (await driver(page, {cmd: 'state'})).state;

async function waitFor(what, fn, ms = 15000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The level's tubes in place and still (the board has been laid out).
async function boardReady(page) {
  return waitFor('the board', async () => {
    const s = await page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun &&
                                        Module.ccall('colorpour_driver', 'string', ['string'], ['{"cmd":"state"}']));
    if (!s) return null;
    const st = JSON.parse(s).state;
    return st && st.tubes && st.tubes.length > 0 ? st : null;
  });
}

// A tap with a finger at tube `i`, from its position on the drawing buffer.
async function touchTube(page, st, i) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const [x, y] = st.tubes[i].screen;
  await page.touchscreen.tap(x / ratio, y / ratio);
}

async function canvasInfo(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, ratio: window.devicePixelRatio};
  });
}

// The picture is not one flat colour: something was drawn.
async function drawn(page) {
  const png = await page.locator('#canvas').screenshot();
  // Count distinct colours on a coarse grid through the browser's own decoder.
  const colours = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const seen = new Set();
    for (let y = 0; y < img.height; y += 37)
      for (let x = 0; x < img.width; x += 23) seen.add(g.getImageData(x, y, 1, 1).data.join(','));
    return seen.size;
  }, png.toString('base64'));
  return colours;
}

function legalPour(st) {
  const n = st.tubes.length;
  for (let a = 0; a < n; ++a) {
    const from = st.tubes[a];
    if (!from.layers.length || from.completed) continue;
    for (let b = 0; b < n; ++b) {
      const to = st.tubes[b];
      if (a === b || to.layers.length >= 4 || to.completed) continue;
      if (!to.layers.length || to.layers[to.layers.length - 1] === from.layers[from.layers.length - 1]) return [a, b];
    }
  }
  return null;
}

test('the browser build plays as a phone', {timeout: 120000}, async (t) => {
  const server = await serve();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const context = await browser.newContext({viewport: {width: 412, height: 915}, deviceScaleFactor: 2,
                                            isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  // The game's own log lines go to the console too; what must never show is a browser error, a
  // storage copy overlapping another, or audio refused for want of a gesture.
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'error' || /syncfs|AudioContext|WebGL: INVALID|does not compile/.test(text))
      errors.push(`console ${m.type()}: ${text}`);
  });
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });
  const program = [];  // the program's parts as they came: name, type and encoding
  page.on('response', (r) => {
    if (/\.(js|wasm|data)$/.test(new URL(r.url()).pathname))
      program.push({name: path.basename(new URL(r.url()).pathname), type: r.headers()['content-type'], encoding: r.headers()['content-encoding']});
  });

  // Every draw call the page makes, counted (a still screen makes none).
  await context.addInitScript(() => {
    // Whether the page asks to keep its storage.
    if (navigator.storage && navigator.storage.persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.__persistAsked = true; return persist(); };
    }
    window.__drawCalls = 0;
    // The draw calls made by the time the loading overlay starts to fade, and its bar's width then.
    document.addEventListener('DOMContentLoaded', () => {
      const loading = document.getElementById('loading');
      new MutationObserver(() => {
        if (loading.classList.contains('done') && window.__drawsAtFade === undefined) {
          window.__drawsAtFade = window.__drawCalls;
          window.__barAtFade = document.getElementById('fill').style.width;
        }
      }).observe(loading, {attributes: true});
    });
    for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
      if (!proto) continue;
      for (const name of ['drawElements', 'drawArrays', 'clear']) {
        const real = proto[name];
        proto[name] = function(...args) { ++window.__drawCalls; return real.apply(this, args); };
      }
    }
  });

  try {
    await page.goto(server.url);

    await t.test('loads and draws at the canvas size times the pixel ratio', async () => {
      await boardReady(page);
      await sleep(500);
      const c = await canvasInfo(page);
      assert.equal(c.width, Math.round(c.cssWidth * c.ratio));
      assert.equal(c.height, Math.round(c.cssHeight * c.ratio));
      assert.deepEqual([c.width, c.height], [824, 1830]);
      assert.ok(await drawn(page) > 8, 'the canvas shows a picture');
    });

    await t.test('the loading overlay fades once the first frame is drawn, its bar full', async () => {
      await waitFor('the fade', () => page.evaluate(() => window.__drawsAtFade !== undefined));
      assert.ok(await page.evaluate(() => window.__drawsAtFade) > 0, 'a frame was drawn before the overlay faded');
      assert.equal(await page.evaluate(() => window.__barAtFade), '100%');
    });

    await t.test('the program comes by its content-hashed names, compressed, with its types', (st) => {
      if (fs.existsSync(path.join(webDir, 'colorpour.wasm'))) return st.skip('a plain build keeps the plain names');
      const find = (ext) => program.find((p) => p.name.endsWith(ext) && p.name !== 'sw.js');
      assert.match(find('.js').name, /^colorpour\.[0-9a-f]{10}\.js$/);
      assert.match(find('.wasm').name, /^colorpour\.[0-9a-f]{10}\.wasm$/);
      assert.equal(find('.wasm').type, 'application/wasm');
      assert.equal(find('.wasm').encoding, 'br');
      assert.match(find('.data').name, /^colorpour\.[0-9a-f]{10}\.data$/);
    });

    await t.test('the manifest names the game and its screenshots; the page asks to keep its storage', async () => {
      const manifest = await (await fetch(server.url + 'manifest.webmanifest')).json();
      assert.equal(typeof manifest.id, 'string');
      assert.ok(manifest.screenshots.length >= 1);
      for (const shot of manifest.screenshots) {
        const answer = await fetch(new URL(shot.src, server.url));
        assert.equal(answer.status, 200, shot.src);
        assert.equal(answer.headers.get('content-type'), 'image/png', shot.src);
      }
      assert.equal(await page.evaluate(() => window.__persistAsked === true || navigator.storage.persisted()), true);
    });

    await t.test('a won tutorial level is kept across a reload', async () => {
      const st = await boardReady(page);
      assert.equal(st.player.bestLevel, 0);
      // The tutorial asks for tube 0 then tube 1; the hand may still be arriving, so lift until lifted.
      await waitFor('a lift', async () => {
        await touchTube(page, await state(page), 0);
        await sleep(250);
        return (await state(page)).selected === 0;
      });
      await touchTube(page, await state(page), 1);
      await waitFor('the win', async () => (await state(page)).player.bestLevel === 1, 8000);
      await sleep(1000);  // within the second the save reaches the browser's storage
      await page.reload();
      const after = await boardReady(page);
      assert.equal(after.player.bestLevel, 1);
    });

    await t.test('a touch lifts and pours once, where the finger is', async () => {
      await driver(page, {cmd: 'setPref', key: 'PlayerData', text: JSON.stringify({bestLevel: 5, isTutorial: false, isTutorialMystery: false})});
      await driver(page, {cmd: 'relaunch'});
      await sleep(300);
      let st = await boardReady(page);
      await sleep(800);
      st = await state(page);
      const move = legalPour(st);
      assert.ok(move, 'the level has a legal pour');
      const [a, b] = move;
      const before = st.tubes[b].layers.length;
      await touchTube(page, st, a);
      await sleep(300);
      assert.equal((await state(page)).selected, a, 'the touched tube is lifted');
      await touchTube(page, await state(page), b);
      await waitFor('the pour', async () => (await state(page)).tubes[b].layers.length > before, 5000);
      await sleep(1500);
      st = await state(page);
      assert.equal(st.selected, null, 'nothing stays lifted after the pour');
    });

    await t.test('a still screen is not drawn again while the world steps on', async () => {
      // The board after the pour: nothing moves. Wait for the last animation to end.
      const counts = async () => ({draws: await page.evaluate(() => window.__drawCalls),
                                   frame: (await driver(page, {cmd: 'frames', n: 0})).frame});
      await waitFor('a still screen', async () => {
        const a = await counts();
        await sleep(500);
        const b = await counts();
        return b.draws === a.draws;
      }, 10000);
      const before = await counts();
      await sleep(1000);
      const after = await counts();
      assert.equal(after.draws - before.draws, 0, 'no draw call in a second of a still board');
      assert.ok(after.frame - before.frame >= 5, `the world stepped ${after.frame - before.frame} frames in that second`);
      // A touch changes the picture: it is drawn at once.
      const st = await state(page);
      const i = st.tubes.findIndex((tb) => tb.layers.length > 0 && !tb.completed);
      await touchTube(page, st, i);
      await sleep(300);
      assert.ok(await page.evaluate(() => window.__drawCalls) > after.draws, 'the lift is drawn');
      await touchTube(page, await state(page), i);
      await sleep(600);
    });

    await t.test('turning the phone keeps the buffer fitted and taps landing', async () => {
      for (const [w, h] of [[915, 412], [412, 915]]) {
        await page.setViewportSize({width: w, height: h});
        await waitFor(`the ${w}x${h} buffer`, async () => {
          const c = await canvasInfo(page);
          return c.width === w * 2 && c.height === h * 2;
        }, 5000);
        await sleep(300);
        const st = await state(page);
        const i = st.tubes.findIndex((tb) => tb.layers.length > 0 && !tb.completed);
        await touchTube(page, st, i);
        await waitFor(`a tap landing on tube ${i} at ${w}x${h}`, async () => (await state(page)).selected === i, 3000);
        await touchTube(page, await state(page), i);  // and puts it down again
        await waitFor('the tube put down', async () => (await state(page)).selected === null, 3000);
      }
    });

    await t.test('a lost WebGL context is restored and drawing goes on', async () => {
      await page.evaluate(() => {
        const gl = document.getElementById('canvas').getContext('webgl');
        const ext = gl.getExtension('WEBGL_lose_context');
        ext.loseContext();
        setTimeout(() => ext.restoreContext(), 300);
      });
      await sleep(1500);
      assert.equal(await page.evaluate(() => document.getElementById('canvas').getContext('webgl').isContextLost()), false);
      assert.ok(await drawn(page) > 8, 'the canvas shows a picture again');
      const st = await state(page);
      const i = st.tubes.findIndex((tb) => tb.layers.length > 0 && !tb.completed);
      await touchTube(page, st, i);
      await sleep(300);
      assert.equal((await state(page)).selected, i);
    });

    // Errors thrown inside the game are caught there, as on the desktop: the page goes on.
    await t.test('a driver mistake is answered with ok:false and the driver goes on', async () => {
      const rows = [
        ['{"cmd":"tap","tube":999}', /no tube 999/],
        ['{"cmd":"noSuchCommand"}', /unknown command/],
        ['not JSON', /bad JSON/],
        ['{"cmd":"frames","dt":1e999}', /bad JSON/],
      ];
      for (const [line, says] of rows) {
        const reply = await driverLine(page, line);
        assert.equal(reply.ok, false, line);
        assert.match(reply.error, says, line);
      }
      assert.ok((await state(page)).tubes.length > 0, 'the next command is answered');
    });

    await t.test('an unreadable stored reminders.json is moved aside and the game starts', async () => {
      await writeStored(page, 'reminders.json', '{"format": 1, "nextId": ');
      await page.reload();
      await boardReady(page);
      const names = await storedNames(page);
      assert.ok(names.some((n) => n.startsWith('reminders.json.corrupt-')), names.join(' '));
      const fresh = JSON.parse(await page.evaluate((dir) => FS.readFile(`${dir}/reminders.json`, {encoding: 'utf8'}), dataDir));
      assert.equal(fresh.reminders.length, 4, 'the reminders are scheduled afresh');
    });

    await t.test('a LevelToShowInterstitial that is not an integer: a win plays on and is logged', async () => {
      await writeStored(page, 'remote-config.json', '{"LevelToShowInterstitial": "soon"}');
      // Both in one task: the page's frames run between two driver calls, and the running game would
      // save its record again before the relaunch.
      const replies = await page.evaluate((lines) => lines.map((l) => JSON.parse(Module.ccall(
        'colorpour_driver', 'string', ['string'], [l]))),
      [JSON.stringify({cmd: 'deletePrefs'}), JSON.stringify({cmd: 'relaunch'})]);
      for (const reply of replies) assert.ok(reply.ok, JSON.stringify(reply));
      const fresh = await boardReady(page);
      assert.equal(fresh.player.bestLevel, 0);
      await sleep(800);
      await waitFor('a lift', async () => {
        await driver(page, {cmd: 'tap', tube: 0});
        await sleep(400);
        return (await state(page)).selected === 0;
      });
      const logged = () => page.evaluate((dir) => FS.readFile(`${dir}/events.jsonl`, {encoding: 'utf8'}), dataDir);
      const before = (await logged()).length;
      await driver(page, {cmd: 'tap', tube: 1});
      await waitFor('the win', async () => (await state(page)).player.bestLevel === 1, 8000);
      await sleep(500);
      assert.match((await logged()).slice(before), /"name":"Level_Complete"/);
      assert.deepEqual(errors, [], 'no page error at the win');
    });

    await t.test('a #level= link plays its board in a mode of its own; a bad one is refused and play goes on', async () => {
      const shown = await state(page);
      const {code} = await driver(page, {cmd: 'levelCode'});
      assert.match(code, /^[0-9A-Z]{1,48}$/);
      // A page opened on the link plays the board from its start.
      const linked = await context.newPage();
      linked.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
      await linked.goto(`${server.url}#level=${code.toLowerCase()}`);
      const st = await waitFor('the linked board', async () => {
        const s = await boardReady(linked);
        return s.mode === 'Custom' ? s : null;
      });
      assert.equal(st.levelText, 'Your board');
      assert.equal(st.tubes.length, shown.tubes.length);
      assert.equal((await driver(linked, {cmd: 'levelCode'})).code, code);
      assert.equal(st.player.bestLevel, shown.player.bestLevel);
      // A mistyped link changes nothing; a good one followed in the open page plays at once.
      await linked.evaluate(() => { location.hash = '#level=NOT-A-CODE'; });
      await sleep(500);
      assert.equal((await state(linked)).mode, 'Custom');
      await linked.close();
      await page.evaluate((c) => { location.hash = `#level=${c}`; }, code);
      await waitFor('the board of the followed link', async () => (await state(page)).mode === 'Custom', 8000);
    });

    await t.test('no page errors and no console warnings', () => {
      assert.deepEqual(errors, []);
    });
  } finally {
    await browser.close();
    server.child.kill();
  }
});

// A phone of today's shape (412 x 915 CSS px at 2.6 pixels each), upright and turned: every control
// the player can press takes presses on at least 44 x 44 CSS px.
test('every control is a finger wide at the phone shapes', {timeout: 90000}, async (t) => {
  const server = await serve();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({viewport: {width: 412, height: 915}, deviceScaleFactor: 2.6,
                                              isMobile: true, hasTouch: true});
    const page = await context.newPage();
    await page.goto(server.url);
    await boardReady(page);
    await driver(page, {cmd: 'setPref', key: 'PlayerData', text: JSON.stringify({bestLevel: 5, isTutorial: false, isTutorialMystery: false})});
    await driver(page, {cmd: 'relaunch'});
    await sleep(300);
    await boardReady(page);
    for (const [w, h] of [[412, 915], [915, 412]]) {
      await t.test(`${w}x${h}`, async () => {
        await page.setViewportSize({width: w, height: h});
        await sleep(600);
        const ratio = await page.evaluate(() => window.devicePixelRatio);
        const pressable = (await state(page)).controls.filter((c) => c.active && c.interactable !== false && c.touch);
        assert.ok(pressable.length >= 4, `the level screen's controls: ${pressable.map((c) => c.name).join(' ')}`);
        const small = pressable.filter((c) => c.touch[2] / ratio < 44 - 0.01 || c.touch[3] / ratio < 44 - 0.01)
                               .map((c) => `${c.name} ${(c.touch[2] / ratio).toFixed(1)}x${(c.touch[3] / ratio).toFixed(1)}`);
        assert.deepEqual(small, [], 'controls under 44 x 44 CSS px');
      });
    }
  } finally {
    await browser.close();
    server.child.kill();
  }
});

// The share of the screen the game draws at a phone's shapes, a tablet's and a desktop window's: the
// background runs edge to edge (no flat bars), the bars keep to the safe area (a notch's insets given
// through the page's CSS), and a turned phone or tablet is told the game is best held upright. The
// screenshots are kept in build/web-shapes/ to be looked at.
test('the background runs edge to edge at every shape', {timeout: 150000}, async (t) => {
  const server = await serve();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const shots = path.join(top, 'build/web-shapes');
  fs.mkdirSync(shots, {recursive: true});
  // The share of sampled pixels that are a flat fill: the clear colour or the page's own background.
  const flatShare = (page, png) => page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const flat = [[20, 23, 36], [21, 23, 42]];
    let n = 0, hits = 0;
    for (let y = 0; y < img.height; y += 6)
      for (let x = 0; x < img.width; x += 6) {
        const i = 4 * (y * img.width + x);
        ++n;
        if (flat.some(([r, gr, b]) => Math.abs(px[i] - r) <= 2 && Math.abs(px[i + 1] - gr) <= 2 && Math.abs(px[i + 2] - b) <= 2)) ++hits;
      }
    return hits / n;
  }, png.toString('base64'));
  const shapes = [
    {name: 'phone', width: 412, height: 915, scale: 2.6, touch: true, upright: false},
    {name: 'phone-turned', width: 915, height: 412, scale: 2.6, touch: true, upright: true},
    {name: 'tablet', width: 820, height: 1180, scale: 2, touch: true, upright: false},
    {name: 'desktop', width: 1440, height: 900, scale: 1, touch: false, upright: false},
    {name: 'phone-notch', width: 412, height: 915, scale: 2.6, touch: true, upright: false, insets: [47, 0, 34, 0]},
  ];
  try {
    for (const shape of shapes) {
      await t.test(shape.name, async () => {
        const context = await browser.newContext({viewport: {width: shape.width, height: shape.height}, deviceScaleFactor: shape.scale,
                                                  isMobile: shape.touch, hasTouch: shape.touch});
        const page = await context.newPage();
        if (shape.insets)  // a notch and a home bar, as a phone's browser gives them through env()
          await page.addInitScript((i) => document.addEventListener('DOMContentLoaded', () => {
            const s = document.createElement('style');
            s.textContent = `#safe { padding: ${i.map((v) => v + 'px').join(' ')} !important; }`;
            document.head.appendChild(s);
          }), shape.insets);
        await page.goto(server.url);
        await boardReady(page);
        // Past the tutorial and far enough for the fever board (asked again if a save of the start got in first).
        await waitFor('level 40', async () => {
          await driver(page, {cmd: 'setPref', key: 'PlayerData', text: JSON.stringify({bestLevel: 40, isTutorial: false, isTutorialMystery: false})});
          await driver(page, {cmd: 'relaunch'});
          await sleep(300);
          return (await boardReady(page)).player.bestLevel === 40;
        });
        await sleep(1500);
        const png = await page.screenshot();
        fs.writeFileSync(path.join(shots, `${shape.name}.png`), png);
        const flat = await flatShare(page, png);
        assert.ok(flat < 0.02, `${(100 * flat).toFixed(1)} % of the screen is a flat fill`);
        // The top bar stands at the top of the safe area (on a tall phone, not below a flat bar).
        const ratio = shape.scale;
        const st = await state(page);
        const tops = st.controls.filter((c) => c.active && c.touch).map((c) => c.touch[1] / ratio);
        const topmost = Math.min(...tops);
        const safeTop = shape.insets ? shape.insets[0] : 0;
        assert.ok(topmost >= safeTop - 1, `a control at ${topmost.toFixed(0)} CSS px, above the safe area's top ${safeTop}`);
        if (shape.name.startsWith('phone') && !shape.upright)
          assert.ok(topmost < safeTop + 60, `the top bar is ${(topmost - safeTop).toFixed(0)} CSS px below the safe area's top`);
        const hint = await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display !== 'none');
        assert.equal(hint, shape.upright, 'the hint to hold the game upright');
        // A tap still lands on the tube it is aimed at.
        const i = st.tubes.findIndex((tb) => tb.layers.length > 0 && !tb.completed);
        const [x, y] = st.tubes[i].screen;
        if (shape.touch) await page.touchscreen.tap(x / ratio, y / ratio);
        else await page.mouse.click(x / ratio, y / ratio);
        await sleep(300);
        assert.equal((await state(page)).selected, i);
        if (!shape.touch) {
          // The mouse wheel scrolls a level board where the mouse is, as on the desktop.
          await page.mouse.click(x / ratio, y / ratio);  // the tube goes down again
          await sleep(300);
          // The modes panel, then its fever entry (asked again while the panel is not up yet).
          await waitFor('the modes panel', async () => {
            const st = await state(page);
            const entry = st.controls.find((c) => c.name === 'FeverEntryButton');
            if (entry && entry.active && entry.interactable !== false) return true;
            if (!st.panels.includes('SelectModePopup')) await driver(page, {cmd: 'click', control: 'SelectModeButton'});
            await sleep(500);
            return false;
          }, 10000);
          await sleep(600);
          await driver(page, {cmd: 'click', control: 'FeverEntryButton'});
          await waitFor('the fever board', async () => (await state(page)).board, 5000);
          await sleep(800);
          const before = (await state(page)).board;
          assert.ok(before.maxScroll > 0, 'the board has more than it shows');
          await page.mouse.move(shape.width / 2, shape.height / 2);
          const down = before.scroll < before.maxScroll / 2;
          await page.mouse.wheel(0, down ? 300 : -300);
          await waitFor('the board scrolled by the wheel', async () => {
            const moved = (await state(page)).board.scroll - before.scroll;
            return down ? moved > 100 : moved < -100;
          }, 5000);
        }
        await context.close();
      });
    }
  } finally {
    await browser.close();
    server.child.kill();
  }
});
