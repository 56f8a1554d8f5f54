// The page's study, opened from file:// in headless Chromium: several
// plates' exports (with a layout beside one, an earlier guide set) and the
// study's choices run in the page must print what luminex-prep-study prints
// with the same command line in a folder holding the same files, end in its
// status, show its study.html, and offer every file it writes byte for
// byte, without a network request.
//
//   LUMINEX_PREP_PAGE=build-web/web/luminex-prep.html \
//   LUMINEX_PREP_NATIVE=build/src/luminex-prep node --test web/test/
//
// The study is taken from beside LUMINEX_PREP_NATIVE; CHROMIUM names the
// browser (default /usr/bin/chromium); LUMINEX_PREP_SCREENSHOTS a folder for
// a picture of the study shown.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { unzipSync } from 'fflate';
import { commandText } from '../src/commands.js';
import {
  converter, downloaded, launchBrowser, openCheckedPage, pageUrl, repository,
} from './page_session.mjs';

const studyProgram = path.join(path.dirname(converter), 'luminex-prep-study');
const screenshots = process.env.LUMINEX_PREP_SCREENSHOTS;
const studyCases = path.join(repository, 'tests/e2e/study-cases');
const COMMANDS = 'luminex-prep-study-commands.txt';

let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-study-page-'));
  browser = await launchBrowser(scratch);
});

after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Every file under `folder`, by its path from `base` with "/".
function filesUnder(folder, base, into = new Map()) {
  for (const name of readdirSync(folder).sort()) {
    const at = path.join(folder, name);
    if (statSync(at).isDirectory()) filesUnder(at, base, into);
    else into.set(path.relative(base, at).split(path.sep).join('/'), readFileSync(at));
  }
  return into;
}

// The study run as a person types it in a fresh folder holding `inputs`
// (name: source path): its console, status and every file of study/.
function nativeStudy(inputs, args) {
  const work = mkdtempSync(path.join(scratch, 'native-'));
  for (const [name, from] of Object.entries(inputs)) copyFileSync(from, path.join(work, name));
  const { stdout, stderr, status } = spawnSync(studyProgram, args, { cwd: work, encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'], argv0: 'luminex-prep-study' });
  const study = path.join(work, 'study');
  return { stdout, stderr, status, files: existsSync(study) ? filesUnder(study, work) : new Map() };
}

const openPage = () => openCheckedPage(browser, scratch);

const shownConsole = (page) => page.evaluate(() => {
  const text = (stream) => [...document.querySelectorAll(`#study-console .line[data-stream="${stream}"]`)]
    .map((line) => line.textContent).join('');
  const outcome = document.getElementById('study-outcome');
  return { stdout: text('out'), stderr: text('err'), status: Number(outcome.dataset.status), outcome: outcome.textContent };
});

// The files `inputs` (name: source path) under their names in a folder of
// their own, for a browser, which names a file it is given by its path.
function staged(inputs) {
  const folder = mkdtempSync(path.join(scratch, 'inputs-'));
  for (const [name, from] of Object.entries(inputs)) copyFileSync(from, path.join(folder, name));
  return Object.keys(inputs).map((name) => path.join(folder, name));
}

// Runs the study in the page on `inputs` (files given in this order) with the
// page's choices `fields` (id: value) and unticked `rulesOff`.
async function pageStudy(page, inputs, { fields = {}, rulesOff = [], guide = null } = {}) {
  await (await page.$('#study-files')).uploadFile(...staged(inputs));
  if (guide) await (await page.$('#study-guide-file')).uploadFile(guide);
  for (const [id, value] of Object.entries(fields)) {
    if (await page.$eval(`#${id}`, (field) => field.tagName === 'SELECT')) await page.select(`#${id}`, value);
    else await page.type(`#${id}`, value);
  }
  for (const rule of rulesOff) await page.click(`#study-rules input[value="${rule}"]`);
  await page.click('#study-run');
  await page.waitForSelector('body[data-study="done"]', { timeout: 300000 });
}

// The page's bar speaks of the part in view: the one plate's steps at the
// top, the study's once its section fills the view. Then every text the
// study's progress and the bar take is kept, in order, for
// progressWasShown.
async function watchProgress(page) {
  const view = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(
    () => resolve({ view: document.body.dataset.view, plate: document.getElementById('next-text').offsetParent !== null,
      study: document.getElementById('next-study-text').offsetParent !== null })))));
  assert.deepEqual(await view(), { view: 'plate', plate: true, study: false });
  await page.evaluate(() => document.getElementById('study-step').scrollIntoView());
  assert.deepEqual(await view(), { view: 'study', plate: false, study: true });
  await page.evaluate(() => {
    window.seen = { stage: [], bar: [] };
    for (const [id, list] of [['study-stage', window.seen.stage], ['next-study-text', window.seen.bar]]) {
      new MutationObserver((records) => {
        for (const record of records) for (const node of record.addedNodes) list.push(node.textContent);
      }).observe(document.getElementById(id), { childList: true });
    }
  });
}

// Each export read (`exports`, in the order given) and each plate run (in
// run order), n of N, named as the study names them, beside the study's
// button and on the bar; the bar ends with the study's outcome.
async function progressWasShown(page, exports) {
  const { stage, bar } = await page.evaluate(() => window.seen);
  const expected = ['Starting the study'];
  exports.forEach((name, k) => expected.push(`Reading the exports: ${k + 1} of 11 (${name})`));
  for (let p = 1; p <= 10; p += 1) expected.push(`Plate ${p} of 11, plate${p}: importing, converting and fitting`);
  expected.push('Every plate run: checking the plates against each other and writing the study\'s tables');
  assert.deepEqual(stage, expected);
  assert.equal(bar[0], 'A study of 11 exports: set its choices below, then run it.');
  const started = bar.indexOf(expected[0]);
  assert.deepEqual(bar.slice(started, started + expected.length), expected);
  assert.equal(bar.at(-1), `${await page.$eval('#study-outcome', (outcome) => outcome.textContent)}.`);
}

const CASES = [
  {
    title: 'eleven plates against an earlier guide set, one of them no export',
    folder: path.join(studyCases, 'study_every_rule_against_an_earlier_guide_set/in/exports'),
    guide: path.join(studyCases, 'study_every_rule_against_an_earlier_guide_set/in/guide_set.txt'),
    fields: { 'study-statistic': 'Net MFI', 'study-controls': 'control (\\d+)' },
    args: ['--statistic', 'Net MFI', '--controls', 'control (\\d+)', '--guide-set', 'guide_set.txt'],
    status: 2,
  },
  {
    // Two plates of one name, and a plate of other analytes whose layout
    // workbook lies beside it.
    title: 'nMFI, the earliest measurement kept, a guide of the first plates, two rules, a layout workbook',
    inputs: {
      'P1.csv': path.join(studyCases, 'study_guide_from_first_plates_with_nmfi/in/run-a/P1.csv'),
      'P10.csv': path.join(studyCases, 'study_guide_from_first_plates_with_nmfi/in/run-a/P10.csv'),
      'P2.csv': path.join(studyCases, 'study_guide_from_first_plates_with_nmfi/in/run-a/P2.csv'),
      'P2 again.csv': path.join(studyCases, 'study_guide_from_first_plates_with_nmfi/in/run-b/P2.csv'),
      'IGG_CO_1_xponent.csv': path.join(repository, 'tests/e2e/exports/IGG_CO_1_xponent.csv'),
      'IGG_CO_1_xponent_layout.xlsx':
        path.join(repository, 'tests/e2e/import-cases/layout_workbook_beside_the_export/in/IGG_CO_1_xponent_layout.xlsx'),
      // A workbook the module reads by its name from Emscripten's files.
      'bioplex_per_analyte_5plex.xls': path.join(repository, 'tests/e2e/exports/bioplex_per_analyte_5plex.xls'),
    },
    fields: { 'study-guide-plates': '3', 'study-nmfi': '1:27', 'study-keep': 'first', 'study-model': '4pl' },
    rulesOff: ['1-2s', 'R-4s', '4-1s', '10-x'],
    args: ['--model', '4pl', '--guide-plates', '3', '--rules', '1-3s,2-2s', '--nmfi', '1:27', '--keep', 'first'],
    exports: ['P1.csv', 'P10.csv', 'P2.csv', 'P2 again.csv', 'IGG_CO_1_xponent.csv', 'bioplex_per_analyte_5plex.xls'],
    status: 2,
  },
];

describe('the page\'s study', () => {
  for (const testCase of CASES) {
    test(`the page runs ${testCase.title} as luminex-prep-study does`, async () => {
      const inputs = testCase.inputs ?? Object.fromEntries(readdirSync(testCase.folder).sort()
        .map((name) => [name, path.join(testCase.folder, name)]));
      const exports = testCase.exports ?? Object.keys(inputs);
      const native = nativeStudy({ ...inputs, ...(testCase.guide ? { 'guide_set.txt': testCase.guide } : {}) },
        [...testCase.args, ...exports]);
      assert.equal(native.status, testCase.status, native.stderr);
      assert.ok(native.files.has('study/study.html'));

      const { page, downloads, finish } = await openPage();
      if (testCase === CASES[0]) await watchProgress(page);
      await pageStudy(page, inputs, testCase);
      if (testCase === CASES[0]) await progressWasShown(page, exports);
      const shown = await shownConsole(page);
      assert.equal(shown.stdout, native.stdout);
      assert.equal(shown.stderr, native.stderr);
      assert.equal(shown.status, native.status);
      assert.match(shown.outcome, /^Written, but a person must look \(status 2\)/);
      // study.html's own content shown: its plates table, a chart per
      // analyte and metric.
      const report = await page.$eval('#study-report', (box) => ({
        headings: [...box.shadowRoot.querySelectorAll('h2')].map((h) => h.textContent),
        charts: box.shadowRoot.querySelectorAll('svg').length,
      }));
      assert.deepEqual(report.headings, ['Plates', 'Levey-Jennings charts', 'Findings by plate and analyte', 'Samples']);
      const nativeCharts = (native.files.get('study/study.html').toString().match(/<svg/g) ?? []).length;
      assert.equal(report.charts, nativeCharts);
      const command = await page.$eval('#study-commands', (pre) => pre.textContent);
      assert.equal(command, `${commandText(['luminex-prep-study', ...testCase.args, ...exports])}\n`);

      await page.click('#study-download-all');
      const entries = unzipSync(new Uint8Array(await downloaded(path.join(downloads, 'study.zip'), 600)));
      assert.deepEqual(Object.keys(entries).sort(), [...native.files.keys(), COMMANDS].sort());
      for (const [name, bytes] of native.files) assert.ok(Buffer.from(entries[name]).equals(bytes), `${name} differs`);
      assert.equal(new TextDecoder().decode(entries[COMMANDS]), command.replace(/\n$/, '\r\n'));
      if (screenshots && testCase === CASES[0]) {
        mkdirSync(screenshots, { recursive: true });
        for (const [id, name] of [['study-step', 'page-study-choices.png'], ['study-report', 'page-study.png']]) {
          await page.evaluate((at) => {
            const top = document.getElementById(at).getBoundingClientRect().top + window.scrollY;
            window.scrollTo(0, top - document.getElementById('next').offsetHeight - 8);
          }, id);
          await page.screenshot({ path: path.join(screenshots, name) });
        }
      }
      await finish();
    });
  }

  // The study's own scanner judges the choices: two guides given is its
  // usage error, with its words, and nothing to offer; a file that is
  // neither an export nor a layout is not taken, in words.
  test('the page says the study\'s usage error and offers nothing', async () => {
    const folder = path.join(studyCases, 'study_every_rule_against_an_earlier_guide_set/in');
    const inputs = { 'plate1.csv': path.join(folder, 'exports/plate1.csv'), 'notes.txt': path.join(folder, 'guide_set.txt') };
    const native = nativeStudy({ ...inputs, 'guide_set.txt': path.join(folder, 'guide_set.txt') },
      ['--guide-plates', '2', '--guide-set', 'guide_set.txt', 'plate1.csv']);
    assert.equal(native.status, 1);
    const { page, finish } = await openPage();
    await pageStudy(page, inputs, { fields: { 'study-guide-plates': '2' }, guide: path.join(folder, 'guide_set.txt') });
    assert.match(await page.$eval('#study-note', (note) => note.textContent), /^Not taken, .*: notes\.txt/);
    const shown = await shownConsole(page);
    assert.equal(shown.stdout, native.stdout);
    assert.equal(shown.stderr, native.stderr);
    assert.equal(shown.status, 1);
    assert.match(shown.outcome, /^Not run: /);
    assert.equal(await page.$eval('#study-take', (take) => take.hidden), true);
    assert.equal(await page.$eval('#study-report', (report) => report.hidden), true);
    await finish();
  });
});
