#!/usr/bin/env node
// Makes a folder for any static host from the browser build (make web): the program, its packed content
// and the page's icons under content-hashed names (name.<hash>.ext, kept by browsers and caches for good),
// the page, its manifest and its worker under their own names (asked for afresh on every visit), a
// brotli and a gzip copy beside every file worth compressing, the screenshots the AppStream metadata
// links to, and the settings hosts read: _headers (Netlify, Cloudflare Pages) and .htaccess (Apache).
// README's "Hosting the web build" says what any other host needs.
//
//   node scripts/web-dist.mjs [BUILD_DIR] [OUT_DIR]      (defaults: build/web, build/web-dist)
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const from = path.resolve(process.argv[2] || path.join(top, 'build/web'));
const out = path.resolve(process.argv[3] || path.join(top, 'build/web-dist'));

function fail(message) {
  console.error(`web-dist: ${message}`);
  process.exit(1);
}

// What the page is made of: the files of app/web as the build copied them, and the program's three.
const pageFiles = fs.readdirSync(path.join(top, 'app/web')).filter((n) => !n.startsWith('.'));
const files = [...new Set([...pageFiles, 'colorpour.js', 'colorpour.wasm', 'colorpour.data'])].sort();
for (const name of files)
  if (!fs.statSync(path.join(from, name), {throwIfNoEntry: false})?.isFile()) fail(`${path.join(from, name)} is missing (run make web)`);

// These keep their names: the page and the manifest are where a visit starts, and a service worker's
// address must stay the same for its updates to be found.
const fixed = new Set(['index.html', 'manifest.webmanifest', 'sw.js']);
const referring = ['index.html', 'manifest.webmanifest', 'sw.js'];

const hashed = new Map();  // plain name -> hashed name
for (const name of files) {
  if (fixed.has(name)) continue;
  const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(from, name))).digest('hex').slice(0, 10);
  const ext = path.extname(name);
  hashed.set(name, `${name.slice(0, -ext.length)}.${hash}${ext}`);
}

const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const texts = new Map();
for (const name of referring) {
  let text = fs.readFileSync(path.join(from, name), 'utf8');
  // Every quoted reference to a file ('name', "name", or an attribute's value) takes its hashed name.
  for (const [plain, named] of hashed)
    text = text.replace(new RegExp(`(["'])(\\./)?${escape(plain)}\\1`, 'g'), (_, q, dot) => `${q}${dot || ''}${named}${q}`);
  texts.set(name, text);
}

// The page's loading bar counts the program's bytes as they arrive.
texts.set('index.html', texts.get('index.html').replace(/wasmBytes = \d+/, `wasmBytes = ${fs.statSync(path.join(from, 'colorpour.wasm')).size}`));

// The worker's cache is named after this build's files (the hashed names, and the page and manifest
// as sent), so that any change makes a new worker, which keeps the new build's files and drops the old.
const build = crypto.createHash('sha256').update([...hashed.values(), texts.get('index.html'), texts.get('manifest.webmanifest')].join('\n'))
                  .digest('hex').slice(0, 10);
const worker = texts.get('sw.js');
if (!/const CACHE = '[^']*';/.test(worker)) fail("sw.js has no line const CACHE = '…'; to give this build's cache name");
texts.set('sw.js', worker.replace(/const CACHE = '[^']*';/, `const CACHE = 'colorpour-${build}';`));

// Every file a page, the manifest or the worker names must be there, and none may still be named plainly.
for (const [name, text] of texts) {
  for (const plain of hashed.keys())
    if (new RegExp(`["'](\\./)?${escape(plain)}["']`).test(text)) fail(`${name} still names ${plain}`);
}
if (!texts.get('index.html').includes(hashed.get('colorpour.js'))) fail('index.html does not load colorpour.js');

fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(out, {recursive: true});
const written = [];
for (const name of files) {
  const target = hashed.get(name) || name;
  if (texts.has(name)) fs.writeFileSync(path.join(out, target), texts.get(name));
  else fs.copyFileSync(path.join(from, name), path.join(out, target));
  fs.chmodSync(path.join(out, target), 0o644);
  written.push(target);
}

// The screenshots the AppStream metadata links to (<COLORPOUR_WEB_URL>screenshots/NAME.png).
const shots = path.join(top, 'app/desktop/screenshots');
fs.mkdirSync(path.join(out, 'screenshots'));
for (const name of fs.readdirSync(shots).filter((n) => n.endsWith('.png')))
  fs.copyFileSync(path.join(shots, name), path.join(out, 'screenshots', name));

// Precompressed copies for hosts that serve them (nginx's gzip_static and brotli_static, many CDNs,
// scripts/serve-web.mjs); images are compressed already.
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest']);
for (const name of written) {
  if (!compressible.has(path.extname(name))) continue;
  const body = fs.readFileSync(path.join(out, name));
  fs.writeFileSync(path.join(out, `${name}.br`), zlib.brotliCompressSync(body, {
    params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length},
  }));
  fs.writeFileSync(path.join(out, `${name}.gz`), zlib.gzipSync(body, {level: 9}));
}

const forGood = 'public, max-age=31536000, immutable';
const headers = ['# Netlify and Cloudflare Pages read this file; see README, "Hosting the web build".',
                 '/*', '  X-Content-Type-Options: nosniff',
                 '/', '  Cache-Control: no-cache',
                 '/index.html', '  Cache-Control: no-cache',
                 '/sw.js', '  Cache-Control: no-cache',
                 '/manifest.webmanifest', '  Content-Type: application/manifest+json', '  Cache-Control: no-cache'];
for (const named of hashed.values()) {
  headers.push(`/${named}`);
  if (named.endsWith('.wasm')) headers.push('  Content-Type: application/wasm');
  headers.push(`  Cache-Control: ${forGood}`);
}
fs.writeFileSync(path.join(out, '_headers'), headers.join('\n') + '\n');

fs.writeFileSync(path.join(out, '.htaccess'), `# Apache reads this file where AllowOverride permits; see README, "Hosting the web build".
AddType application/wasm .wasm
AddType application/manifest+json .webmanifest
AddType application/octet-stream .data
<IfModule mod_headers.c>
  Header set X-Content-Type-Options nosniff
  <FilesMatch "\\.[0-9a-f]{10}\\.(js|wasm|data|png)$">
    Header set Cache-Control "${forGood}"
  </FilesMatch>
  <FilesMatch "^(index\\.html|sw\\.js|manifest\\.webmanifest)$">
    Header set Cache-Control "no-cache"
  </FilesMatch>
</IfModule>
<IfModule mod_deflate.c>
  AddOutputFilterByType DEFLATE text/html text/javascript application/javascript application/wasm application/octet-stream application/manifest+json
</IfModule>
`);

const size = (n) => fs.statSync(path.join(out, n)).size;
const total = written.reduce((sum, n) => sum + size(n), 0);
const brotli = written.reduce((sum, n) => sum + (compressible.has(path.extname(n)) ? size(`${n}.br`) : size(n)), 0);
console.log(`web-dist: ${out}: ${written.length} files, ${(total / 1024).toFixed(0)} KB (${(brotli / 1024).toFixed(0)} KB with brotli)`);
for (const [plain, named] of hashed) console.log(`  ${plain} -> ${named}`);
