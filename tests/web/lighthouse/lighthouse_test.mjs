// Lighthouse's accessibility, best-practices and SEO audits of the folder made for hosting
// (build/web-dist) score 90 or more: these look at the page, its headers and its console, not at the
// machine's speed. The performance score is measured by scripts/measure-lighthouse, never asserted here.
//
//   node --test tests/web/lighthouse/lighthouse_test.mjs      (after `make web-dist`; WEB_DIR=dir the folder)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {top, serve, audit, scores, failing} from './lighthouse.mjs';

const webDir = process.env.WEB_DIR || path.join(top, 'build/web-dist');
const categories = ['accessibility', 'best-practices', 'seo'];

test('accessibility, best practices and SEO score 90 or more', {timeout: 120000}, async () => {
  const {url, child} = await serve(webDir);
  try {
    const lhr = await audit(url, {categories});
    const s = scores(lhr);
    const fails = failing(lhr, categories).map((f) => `[${f.category}] ${f.id}: ${f.title}`).join('\n');
    for (const id of categories) assert.ok(s[id] >= 90, `${id} scores ${s[id]}; audits not passed:\n${fails}`);
  } finally {
    child.kill();
  }
});
