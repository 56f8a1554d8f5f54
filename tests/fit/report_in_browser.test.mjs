// The fitter's report and curve pictures, opened from file:// in headless
// Chromium: they make no request at all, break no rule of their own
// Content-Security-Policy, and show what they hold (the style sheet allowed
// by its hash applied, the plate and its verdict on the first screen at
// 1366 x 768, one picture per analyte with its axes named, the flagged
// results marked, each well's role and bead count, both curves where a
// curves file was given, the notes collapsed).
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
    flagged: getComputedStyle(document.querySelector('td.flag')).backgroundColor,
    analytes: [...document.querySelectorAll('h2 + table tr')].length,
    samples: document.querySelectorAll('div.wide tr').length,
    notes: [...document.querySelectorAll('h2')].at(-1).nextElementSibling.textContent,
  }));
  assert.match(shown.policy, /^default-src 'none'; style-src 'sha256-[A-Za-z0-9+/]+='; base-uri 'none'; form-action 'none'$/);
  assert.equal(shown.header, 'rgb(240, 240, 240)', 'the style sheet allowed by its hash is applied');
  assert.equal(shown.pictures, 2);
  assert.equal(shown.flagged, 'rgb(255, 243, 205)', 'a flagged result is highlighted');
  // The analytes table (header and 2 analytes) and the results (header and
  // 6 samples).
  assert.equal(shown.analytes, 3);
  assert.equal(shown.samples, 7);
  assert.equal(shown.notes, 'None.');
  await page.close();
});

test('the first screen names the plate and its verdict, and the picture its statistic and unit', async () => {
  const folder = fit('report_plate_and_units');
  const { page, url, requests, complaints } = await open(path.join(folder, 'report.html'));
  assert.deepEqual(requests, [url]);
  assert.deepEqual(complaints, []);
  await page.setViewport({ width: 1366, height: 768 });
  const shown = await page.evaluate(() => {
    const onFirstScreen = (element) => element.getBoundingClientRect().bottom <= window.innerHeight;
    const verdict = document.querySelector('p.verdict');
    const picture = document.querySelector('figure > svg');
    return {
      title: document.querySelector('h1').textContent,
      facts: document.querySelector('p.facts').textContent,
      verdict: verdict.textContent.split(' \u00b7 ')[0],
      firstScreen: [document.querySelector('h1'), verdict, document.querySelector('h2 + table')].map(onFirstScreen),
      axes: [...picture.querySelectorAll('text')].map((text) => text.textContent)
        .filter((text) => text.includes('MFI') || text.startsWith('concentration')),
      legend: [...picture.querySelectorAll('text')].map((text) => text.textContent)
        .filter((text) => /^(standard|sample|flagged|fit$)/.test(text)),
      notesOpen: [...document.querySelectorAll('details')].map((details) => details.open),
      notesShown: [...document.querySelectorAll('details summary')].map((summary) => summary.textContent),
    };
  });
  assert.equal(shown.title, 'Plate 7 & <friends>');
  assert.match(shown.facts, /Instrument FLEXMAP 3D, serial FM3DD12345 .*Run 2026-11-03 09:41:00 .*Statistic Net MFI/);
  assert.doesNotMatch(shown.facts, /Operator|lab 2/, 'an empty field and one the report does not know are left out');
  assert.equal(shown.verdict, 'Plate: not judged (no bead counts)');
  assert.deepEqual(shown.firstScreen, [true, true, true]);
  assert.deepEqual(shown.axes, ['concentration (pg/mL)', 'Net MFI']);
  assert.deepEqual(shown.legend, ['standard', 'standard at or below 0', 'sample', 'flagged sample', 'fit']);
  assert.deepEqual(shown.notesOpen, [false], 'the notes start collapsed');
  assert.deepEqual(shown.notesShown, ['2 notes']);
  await page.close();
});

test('the plate map writes each well\'s role and bead count in its cell', async () => {
  const folder = fit('checks_low_beads');
  const { page, url, requests, complaints } = await open(path.join(folder, 'report.html'));
  assert.deepEqual(requests, [url]);
  assert.deepEqual(complaints, []);
  const cells = await page.evaluate(() => [...document.querySelectorAll('svg[aria-label^="roles"] g')]
    .map((well) => [...well.querySelectorAll('text')].map((text) => text.textContent).join(' ')));
  assert.ok(cells.length > 0);
  assert.ok(cells.every((cell) => /^[SXBC] (\d+(\.\d+)?|-)$/.test(cell)), cells.join(', '));
  assert.ok(['S', 'X', 'B', 'C'].every((role) => cells.some((cell) => cell.startsWith(role))), cells.join(', '));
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
    .map((svg) => [svg.querySelector('title').textContent.split(':')[0],
      svg.querySelectorAll('path[fill="none"][stroke-width="2"]').length]));
  assert.deepEqual(curves, [['IL-6', 2], ['Orphan', 1]]);
  const tables = await page.evaluate(() => [...document.querySelectorAll('td')].map((td) => td.textContent)
    .filter((text) => text.startsWith('given') || text.startsWith('fit')));
  // The analytes table's two curves, then IL-6's coefficients of both.
  assert.deepEqual(tables, ['given 5pl', 'given 5pl', 'fit', 'given (in use)']);
  await page.close();
});
