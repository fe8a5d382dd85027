// Prints the browser build's Lighthouse scores and metrics (the median run of --runs N), the audits that
// did not pass, and the page's long main-thread tasks. Run through scripts/measure-lighthouse, which
// installs what it needs first.
//
//   node tests/web/lighthouse/measure.mjs [DIR] [--runs N] [--json FILE]     (DIR: build/web-dist)
import fs from 'node:fs';
import path from 'node:path';
import {top, serve, audit, scores, failing, categoryIds, metricIds} from './lighthouse.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const v = args[i + 1];
  args.splice(i, 2);
  return v;
};
const runs = Math.max(1, Number(option('--runs', '3')));
const jsonOut = option('--json', null);
const dir = path.resolve(args[0] || path.join(top, 'build/web-dist'));
if (!fs.existsSync(path.join(dir, 'index.html'))) {
  console.error(`measure-lighthouse: ${path.join(dir, 'index.html')} is missing (run make web-dist)`);
  process.exit(1);
}

const {url, child} = await serve(dir);
const reports = [];
try {
  for (let i = 0; i < runs; ++i) {
    const lhr = await audit(url);
    const s = scores(lhr);
    console.log(`run ${i + 1}/${runs}: ` + categoryIds.map((id) => `${id} ${s[id]}`).join(', '));
    reports.push(lhr);
  }
} finally {
  child.kill();
}

// The run whose performance score is the median stands for all of them.
const sorted = [...reports].sort((a, b) => a.categories.performance.score - b.categories.performance.score);
const lhr = sorted[Math.floor((sorted.length - 1) / 2)];
const s = scores(lhr);
console.log(`\nLighthouse ${lhr.lighthouseVersion}, ${lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0] || 'Chromium'}, ` +
            `${lhr.configSettings.formFactor}, ${lhr.configSettings.throttlingMethod} throttling; median of ${runs} run(s)`);
for (const id of categoryIds) console.log(`  ${lhr.categories[id].title.padEnd(34)} ${s[id]}`);
if (runs > 1) {
  const range = (id) => {
    const v = reports.map((r) => scores(r)[id]);
    return `${Math.min(...v)}-${Math.max(...v)}`;
  };
  console.log(`  (range over the runs: ${categoryIds.map((id) => `${id} ${range(id)}`).join(', ')})`);
}
console.log('');
for (const [id, title] of metricIds) {
  const a = lhr.audits[id];
  if (a) console.log(`  ${title.padEnd(34)} ${a.displayValue || a.numericValue}`);
}
const fails = failing(lhr);
if (fails.length) {
  console.log('\nAudits not passed:');
  for (const f of fails) console.log(`  [${f.category}] ${f.title}${f.value ? ` (${f.value})` : ''}`);
}
const tasks = lhr.audits['long-tasks']?.details?.items || [];
if (tasks.length) {
  console.log('\nLong main-thread tasks (simulated):');
  for (const t of tasks.slice(0, 12))
    console.log(`  ${String(Math.round(t.duration)).padStart(6)} ms at ${String(Math.round(t.startTime)).padStart(6)} ms  ${typeof t.url === 'string' ? t.url.replace(url, '') : ''}`);
}
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(lhr));
