#!/usr/bin/env node
// A small static server for the browser build: serves one folder, sends gzip to browsers that take it
// (each file compressed once, then kept), the right types for .wasm and the manifest, validators on every
// answer (ETag and Last-Modified; a copy the browser still holds is answered 304 Not Modified), and
// nothing outside the folder. For a folder made for hosting (make web-dist) it serves as a host would: the
// brotli or gzip copy beside a file when the browser takes that encoding, and content-hashed names
// (name.<10 hex digits>.ext) to be kept for good.
//
//   node scripts/serve-web.mjs [DIR] [--port N] [--host H]     (defaults: build/web, 8000, 127.0.0.1)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const v = args[i + 1];
  args.splice(i, 2);
  return v;
};
const port = Number(option('--port', process.env.PORT || '8000'));
const host = option('--host', '127.0.0.1');
const root = path.resolve(args[0] || 'build/web');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.ico': 'image/x-icon',
};
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest']);
const gzipped = new Map();  // path -> {mtimeMs, body}

function gzipOf(file, stat) {
  const hit = gzipped.get(file);
  if (hit && hit.mtimeMs === stat.mtimeMs) return hit.body;
  const body = zlib.gzipSync(fs.readFileSync(file), {level: 9});
  gzipped.set(file, {mtimeMs: stat.mtimeMs, body});
  return body;
}

const server = http.createServer((req, res) => {
  let urlPath;
  try {
    urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end('bad request');
    return;
  }
  if (urlPath.endsWith('/')) urlPath += 'index.html';
  const file = path.resolve(root, '.' + urlPath);
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end('forbidden');
    return;
  }
  let stat;
  try {
    stat = fs.statSync(file);
  } catch {
    res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
    return;
  }
  if (!stat.isFile()) {
    res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
    return;
  }
  const ext = path.extname(file);
  const hashed = /\.[0-9a-f]{10}\.[a-z]+$/.test(file);
  const headers = {'Content-Type': types[ext] || 'application/octet-stream',
                   'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache', 'Vary': 'Accept-Encoding'};
  const accepts = req.headers['accept-encoding'] || '';
  const takes = (coding) => new RegExp(`\\b${coding}\\b`).test(accepts);
  const beside = compressible.has(ext) && [['br', '.br'], ['gzip', '.gz']].find(([coding, suffix]) => takes(coding) && fs.existsSync(file + suffix));
  const coding = beside ? beside[0] : compressible.has(ext) && takes('gzip') ? 'gzip' : 'identity';
  if (coding !== 'identity') headers['Content-Encoding'] = coding;
  // The validators name the file and the encoding sent: the brotli, gzip and plain bodies differ.
  headers['ETag'] = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${coding}"`;
  headers['Last-Modified'] = stat.mtime.toUTCString();
  const tags = req.headers['if-none-match'];
  const since = Date.parse(req.headers['if-modified-since'] || '');
  const unchanged = tags !== undefined
      ? tags.split(',').some((t) => t.trim() === '*' || t.trim().replace(/^W\//, '') === headers['ETag'])
      : !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) <= Math.floor(since / 1000);
  if (unchanged) {
    res.writeHead(304, headers);
    res.end();
    return;
  }
  const body = beside ? fs.readFileSync(file + beside[1]) : coding === 'gzip' ? gzipOf(file, stat) : fs.readFileSync(file);
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});

server.listen(port, host, () => {
  const addr = server.address();
  console.log(`serving ${root} on http://${addr.address}:${addr.port}/`);
});
