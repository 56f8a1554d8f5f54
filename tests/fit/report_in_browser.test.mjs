// The fitter's report and curve pictures, opened from file:// in headless
// Chromium: they make no request at all, break no rule of their own
// Content-Security-Policy, and show what they hold (the style sheet allowed
// by its hash applied, one picture per analyte, the flagged rows marked,
// both curves where a curves file was given).
//
//   LUMINEX_PREP_FIT=build/src/luminex-prep-fit node --test tests/fit/
//
// puppeteer-core comes from web/node_modules (cd web && npm ci); CHROMIUM
// names the browser (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const fitter = path.resolve(process.env.LUMINEX_PREP_FIT ?? path.join(repository, 'build/src/luminex-prep-fit'));
const cases = path.join(repository, 'tests/e2e/fit-cases');
const webRequire = createRequire(path.join(repository, 'web', 'package.json'));
const { default: puppeteer } = await import(pathToFileURL(webRequire.resolve('puppeteer-core')).href);

let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-fit-report-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args: flags,
    userDataDir: mkdtempSync(path.join(scratch, 'profile-')),
  });
});

after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// The fitter run on a copy of a fixture case's inputs; its folder.
function fit(caseName, args = []) {
  const work = mkdtempSync(path.join(scratch, `${caseName}-`));
  const inputs = path.join(cases, caseName, 'in');
  for (const name of readdirSync(inputs)) copyFileSync(path.join(inputs, name), path.join(work, name));
  try {
    execFileSync(fitter, args, { cwd: work, stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 2) throw error;
  }
  return work;
}

// Opens a file, recording every request and every complaint of the page.
async function open(file) {
  const page = await browser.newPage();
  const requests = [];
  const complaints = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') complaints.push(message.text());
  });
  page.on('pageerror', (error) => complaints.push(String(error)));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`CSP: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const url = pathToFileURL(file).href;
  await page.goto(url, { waitUntil: 'load' });
  // Anything late (a font, an image) would show up here.
  await new Promise((resolve) => setTimeout(resolve, 300));
  return { page, url, requests, complaints };
}

test('the report of a normal plate opens offline under its own policy', async () => {
  const folder = fit('normal_plate');
  const { page, url, requests, complaints } = await open(path.join(folder, 'report.html'));
  assert.deepEqual(requests, [url]);
  assert.deepEqual(complaints, []);
  const shown = await page.evaluate(() => ({
    policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
    header: getComputedStyle(document.querySelector('th')).backgroundColor,
    pictures: document.querySelectorAll('figure > svg').length,
    beyond: getComputedStyle(document.querySelector('tr.beyond td')).backgroundColor,
    rows: ['Curves', 'Concentrations'].map((title) => [...document.querySelectorAll('h2')]
      .find((heading) => heading.textContent === title).nextElementSibling.querySelectorAll('tr').length),
  }));
  assert.match(shown.policy, /^default-src 'none'; style-src 'sha256-[A-Za-z0-9+/]+='; base-uri 'none'; form-action 'none'$/);
  assert.equal(shown.header, 'rgb(240, 240, 240)', 'the style sheet allowed by its hash is applied');
  assert.equal(shown.pictures, 2);
  assert.equal(shown.beyond, 'rgb(249, 214, 213)', 'a value beyond an asymptote is highlighted');
  // The curves table (header and 2 analytes) and the concentrations table
  // (header and 56 values).
  assert.deepEqual(shown.rows, [3, 57]);
  await page.close();
});

test('each curve picture opens on its own and labels its decades', async () => {
  const folder = fit('normal_plate');
  for (const name of readdirSync(folder).filter((file) => file.endsWith('_curve.svg'))) {
    const { page, url, requests, complaints } = await open(path.join(folder, name));
    assert.deepEqual(requests, [url], name);
    assert.deepEqual(complaints, [], name);
    const labels = await page.evaluate(() => [...document.querySelectorAll('text')].map((t) => t.textContent));
    assert.ok(labels.includes('1') && labels.includes('10') && labels.includes('100'), `${name}: ${labels}`);
    assert.ok(labels.includes('LLOQ') && labels.includes('ULOQ'), name);
    const box = await page.evaluate(() => document.documentElement.getBBox().width);
    assert.ok(box > 600, `${name} is drawn`);
    await page.close();
  }
});

test('with a curves file the picture shows the given curve beside the fit', async () => {
  const folder = fit('options_curves_given', ['--curves', 'instrument_curves.txt']);
  const { page, requests, url, complaints } = await open(path.join(folder, 'report.html'));
  assert.deepEqual(requests, [url]);
  assert.deepEqual(complaints, []);
  // IL-6 has standards, so its fit is drawn beside the given curve; Orphan
  // has only the given curve.
  const curves = await page.evaluate(() => [...document.querySelectorAll('figure > svg')]
    .map((svg) => [svg.querySelector('title').textContent, svg.querySelectorAll('path[stroke-width="2"]').length]));
  assert.deepEqual(curves, [['IL-6', 2], ['Orphan', 1]]);
  const tables = await page.evaluate(() => [...document.querySelectorAll('td')].map((td) => td.textContent)
    .filter((text) => text.startsWith('given') || text.startsWith('fit')));
  // The curves table's two outcomes, then IL-6's coefficients of both curves.
  assert.deepEqual(tables, ['given', 'given', 'fit', 'given (in use)']);
  await page.close();
});
