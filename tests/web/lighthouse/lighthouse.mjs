// Lighthouse against the browser build: serves a folder with scripts/serve-web.mjs on a free loopback
// port, opens Debian's Chromium headless (CHROMIUM=path overrides it; --no-sandbox only when run as
// root, where Chromium's sandbox refuses to start), and audits the page with Lighthouse's default
// settings: a mobile phone, simulated throttling (a slow 4G network and a 4x slower processor). Used by
// scripts/measure-lighthouse (all four categories, printed) and tests/web/lighthouse/lighthouse_test.mjs.
import {spawn} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import {findChromium} from '../chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const top = path.resolve(here, '../../..');

export {findChromium};

// The static server on a free port; resolves to its base URL and the child to stop.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(top, 'scripts/serve-web.mjs'), dir, '--port', '0']);
    child.stdout.on('data', (d) => {
      const m = /http:\/\/[\d.]+:(\d+)\//.exec(d.toString());
      if (m) resolve({url: `http://127.0.0.1:${m[1]}/`, child});
    });
    child.stderr.on('data', (d) => process.stderr.write(d));
    child.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

export const categoryIds = ['performance', 'accessibility', 'best-practices', 'seo'];

// The metrics worth a row: their audit ids and how they are printed.
export const metricIds = [
  ['first-contentful-paint', 'First contentful paint'],
  ['largest-contentful-paint', 'Largest contentful paint'],
  ['speed-index', 'Speed index'],
  ['total-blocking-time', 'Total blocking time'],
  ['max-potential-fid', 'Max potential first input delay'],
  ['interactive', 'Time to interactive'],
  ['cumulative-layout-shift', 'Cumulative layout shift'],
  ['bootup-time', 'JavaScript boot-up time'],
  ['mainthread-work-breakdown', 'Main-thread work'],
  ['total-byte-weight', 'Transferred'],
];

// One Lighthouse run of the page at `url` in a fresh browser; returns the report (the LHR object).
export async function audit(url, {categories = categoryIds} = {}) {
  const flags = ['--headless=new', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
  const chrome = await chromeLauncher.launch({chromePath: findChromium(), chromeFlags: flags, logLevel: 'silent'});
  try {
    const result = await lighthouse(url, {port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: categories});
    if (!result?.lhr) throw new Error('Lighthouse gave no report');
    if (result.lhr.runtimeError) throw new Error(`Lighthouse: ${result.lhr.runtimeError.code}: ${result.lhr.runtimeError.message}`);
    return result.lhr;
  } finally {
    await chrome.kill();
  }
}

// The categories' scores, 0-100 (null where Lighthouse could not score one).
export function scores(lhr) {
  const out = {};
  for (const [id, c] of Object.entries(lhr.categories)) out[id] = c.score == null ? null : Math.round(c.score * 100);
  return out;
}

// The audits of the given categories that did not pass, with their titles, worst first.
export function failing(lhr, categories = Object.keys(lhr.categories)) {
  const list = [];
  for (const id of categories) {
    const c = lhr.categories[id];
    if (!c) continue;
    for (const ref of c.auditRefs) {
      const a = lhr.audits[ref.id];
      if (!a || a.score == null || a.score >= 0.9 || a.scoreDisplayMode === 'informative' || a.scoreDisplayMode === 'notApplicable') continue;
      if (a.scoreDisplayMode === 'manual') continue;
      list.push({category: id, id: ref.id, title: a.title, score: a.score, weight: ref.weight, value: a.displayValue || ''});
    }
  }
  return list.sort((x, y) => x.score - y.score || y.weight - x.weight);
}
