// The built page, opened from file:// in headless Chromium: for each case it
// must show what the native programs print, with their statuses, and offer
// their files byte for byte, in a zip named after the plate, without ever
// making a network request.
//
//   LUMINEX_PREP_PAGE=build-web/web/luminex-prep.html \
//   LUMINEX_PREP_NATIVE=build/src/luminex-prep node --test web/test/
//
// The importer and the fitter are taken from beside LUMINEX_PREP_NATIVE. When
// LUMINEX_PREP_SCREENSHOTS names a folder, a 1366×768 picture of each step
// goes there; CHROMIUM names the browser (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { unzipSync } from 'fflate';
import { inPageWords } from '../src/commands.js';
import { mergedTable, sharesOf } from '../src/shares.js';
import {
  converter, downloaded, launchBrowser, openCheckedPage, pagePath, pageUrl, repository,
} from './page_session.mjs';

const importer = path.join(path.dirname(converter), 'luminex-prep-import');
const fitter = path.join(path.dirname(converter), 'luminex-prep-fit');
const screenshots = process.env.LUMINEX_PREP_SCREENSHOTS;
const cases = path.join(repository, 'tests/e2e/cases');
const exportsFolder = path.join(repository, 'tests/e2e/exports');
const namedStandards = path.join(repository, 'tests/e2e/import-cases/magpix_named_standards_with_roles/in');
// The page's own files beside the programs': the commands that redo the run,
// and the roles and concentrations files typed into its tables.
const COMMANDS = 'luminex-prep-commands.txt';

let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-page-'));
  browser = await launchBrowser(scratch);
});

after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Runs `program` with `args` in `folder`, named as a user types it.
function runNative(program, args, folder) {
  const { stdout, stderr, status } = spawnSync(program, args, { cwd: folder, encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'], argv0: path.basename(program) });
  return { stdout, stderr, status };
}

// The command lines' steps in a fresh folder holding `inputs`: each step's
// console and status, and every file the steps made.
function nativeSteps(inputs, steps) {
  const work = mkdtempSync(path.join(scratch, 'native-'));
  for (const [name, from] of Object.entries(inputs)) copyFileSync(from, path.join(work, name));
  const results = [];
  for (const [program, ...args] of steps) {
    const result = runNative(program, args, work);
    results.push(result);
    if (result.status === 1 || result.status === 255) break;
  }
  const files = new Map();
  for (const name of readdirSync(work).sort()) {
    if (!(name in inputs)) files.set(name, readFileSync(path.join(work, name)));
  }
  return { results, files };
}

const hasFitter = existsSync(fitter);
const withFit = (steps) => (hasFitter ? [...steps, [fitter]] : steps);

async function openPage() {
  const opened = await openCheckedPage(browser, scratch);
  await opened.page.waitForFunction(() => document.getElementById('statistic-hint').textContent !== '');
  return opened;
}

// Forgets that a run ended, before an action that starts another.
const anew = (page) => page.evaluate(() => document.body.removeAttribute('data-state'));

async function ranToEnd(page) {
  await page.waitForSelector('body[data-state="done"]', { timeout: 120000 });
}

// What the page shows of one step: its console streams and status.
const shownStep = (page, step) => page.evaluate((at) => {
  const text = (stream) => [...document.querySelectorAll(`#console-${at} .line[data-stream="${stream}"]`)]
    .map((line) => line.textContent).join('');
  const outcome = document.getElementById(`outcome-${at}`);
  return { stdout: text('out'), stderr: text('err'), status: Number(outcome.dataset.status), outcome: outcome.textContent };
}, step);

// The page shows each of `steps` with the console and status of the native
// run's step of the same place in `results`.
async function sameSteps(page, steps, results) {
  for (const [index, step] of steps.entries()) {
    const shown = await shownStep(page, step);
    assert.equal(shown.stdout, results[index].stdout, `${step}'s standard output`);
    assert.equal(shown.stderr, results[index].stderr, `${step}'s standard error`);
    assert.equal(shown.status, results[index].status, `${step}'s status`);
  }
}

async function zipped(page, downloads) {
  const name = await page.$eval('#download-all', (button) => button.textContent.replace(/^Download all as /, ''));
  await page.click('#download-all');
  return { name, entries: unzipSync(new Uint8Array(await downloaded(path.join(downloads, name), 300))) };
}

// Every file, the fitter's too, byte for byte: the fit computes its numbers
// alike on every build (its own exp, log and pow, Eigen without SIMD).
function sameFiles(entries, expected, extras) {
  assert.deepEqual(Object.keys(entries).sort(), [...expected.keys(), ...extras].sort());
  for (const [name, bytes] of expected) {
    assert.ok(Buffer.from(entries[name]).equals(bytes), `${name} differs`);
  }
}

async function picture(page, name) {
  if (!screenshots) return;
  mkdirSync(screenshots, { recursive: true });
  await page.screenshot({ path: path.join(screenshots, name) });
}

// Scrolls the element `id` to just below the page's bar of what to do next.
async function showSection(page, id) {
  await page.evaluate((at) => {
    const top = document.getElementById(at).getBoundingClientRect().top + window.scrollY;
    window.scrollTo(0, top - document.getElementById('next').offsetHeight - 8);
  }, id);
}

const STEP_NAMES = ['convert', ...(hasFitter ? ['fit'] : [])];

// Each step's outcome in words fits what the program said: nothing reported
// only when standard error is empty, notes named when it is not, and the
// first warning named when a person must look.
async function outcomesTellTheTruth(page, steps, results) {
  for (const [index, step] of steps.slice(0, results.length).entries()) {
    const { outcome } = await shownStep(page, step);
    const { status, stderr } = results[index];
    const first = stderr.split('\n').find((line) => / (warning|error)\b/i.test(line)) ?? stderr.split('\n')[0] ?? '';
    const named = inPageWords(first.replace(/^[^:]*: /, '')).slice(0, 40);
    if (status === 0 && stderr === '') assert.match(outcome, /reported nothing/, step);
    if (status === 0 && stderr !== '') assert.ok(outcome.startsWith(`Written, with notes below: ${named}`), `${step}: ${outcome}`);
    if (status === 2) assert.match(outcome, /^Written, but a person must look \(status 2\): \S/, step);
    if (status === 2 && stderr !== '') assert.ok(outcome.includes(named), `${step}: ${outcome} does not name ${named}`);
    if (status === 255) assert.match(outcome, /^Refused \(status 255\)/, step);
  }
}

// The fitted curve drawn for the chosen analyte is the fitter's own: each
// point lies on curves.txt's curve y = A + B / (1 + (x/C)^D)^F (computed
// here, as the test's own check, in JavaScript's arithmetic: to 1e-12), and
// the points span half the least to twice the greatest concentration drawn.
async function drawnCurveIsTheFits(page, curvesText) {
  const analyte = await page.$eval('#analyte', (select) => select.value);
  const lines = curvesText.split('\r\n').filter(Boolean).map((line) => line.split('\t'));
  const row = Object.fromEntries(lines[0].map((column, at) => [column, lines.find((l) => l[0] === analyte)[at]]));
  assert.equal(row.Outcome, 'fitted', analyte);
  const [A, B, C, D, F] = ['A', 'B', 'C', 'D', 'F'].map((column) => Number(row[column]));
  const drawn = await page.$eval('#chart', (canvas) => canvas.drawnCurve);
  assert.equal(drawn.length, 161, analyte);
  for (const { x, y } of drawn) {
    const expected = A + B / (1 + (x / C) ** D) ** F;
    assert.ok(Math.abs(y - expected) <= 1e-12 * Math.abs(expected), `${analyte} at ${x}: ${y}, not ${expected}`);
  }
  for (let i = 1; i < drawn.length; i += 1) assert.ok(drawn[i].x > drawn[i - 1].x);
}

describe('the prepared tables', () => {
  const TABLES = [
    { title: 'the example plate', folder: path.join(repository, 'examples'), status: 0 },
    { title: 'headers that differ', folder: path.join(cases, 'header_case_differs/in'), status: 255 },
    { title: 'a run with problems', folder: path.join(cases, 'assembly_wider_wells_skipped/in'), status: 2 },
    { title: 'a UTF-16 input', folder: path.join(cases, 'read_utf16_little_endian_crlf/in'), status: 0 },
  ];
  for (const testCase of TABLES) {
    test(`the page converts ${testCase.title} as the command line does`, async () => {
      const inputs = { 'fi.txt': path.join(testCase.folder, 'fi.txt'), 'exp_conc.txt': path.join(testCase.folder, 'exp_conc.txt') };
      const expected = nativeSteps(inputs, withFit([[converter]]));
      assert.equal(expected.results[0].status, testCase.status);
      const { page, downloads, finish } = await openPage();
      await (await page.$('#fi-file')).uploadFile(inputs['fi.txt']);
      await (await page.$('#exp-file')).uploadFile(inputs['exp_conc.txt']);
      await ranToEnd(page);
      await sameSteps(page, STEP_NAMES.slice(0, expected.results.length), expected.results);
      await outcomesTellTheTruth(page, STEP_NAMES, expected.results);
      if (testCase.status === 255) {
        assert.equal(await page.$('#take-step[hidden]') !== null, expected.files.size === 0);
      } else {
        const { name, entries } = await zipped(page, downloads);
        assert.equal(name, 'fi.zip');
        sameFiles(entries, expected.files, [COMMANDS]);
        assert.equal(new TextDecoder().decode(entries[COMMANDS]),
          `luminex-prep\r\n${hasFitter ? 'luminex-prep-fit\r\n' : ''}`);
        if (hasFitter && testCase.title === 'the example plate') {
          await drawnCurveIsTheFits(page, expected.files.get('curves.txt').toString('utf8'));
        }
      }
      await finish();
    });
  }
});

describe('the instrument exports', () => {
  const EXPORTS = readdirSync(exportsFolder).filter((name) => /\.(csv|xlsx?|xml)$/.test(name)).sort();
  test('all thirteen sample exports are there', () => assert.equal(EXPORTS.length, 13));
  for (const name of EXPORTS) {
    test(`the page takes ${name} from the export to the files the command lines write`, async () => {
      const expected = nativeSteps({ [name]: path.join(exportsFolder, name) }, withFit([[importer, name], [converter]]));
      const { page, downloads, finish } = await openPage();
      await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
      await ranToEnd(page);
      await sameSteps(page, ['import', ...STEP_NAMES].slice(0, expected.results.length), expected.results);
      await outcomesTellTheTruth(page, ['import', ...STEP_NAMES], expected.results);
      // The block named as the importer read it, first among the choices
      // (the page cannot list a workbook's or an XML's blocks before the
      // import, and without --statistic the importer chooses).
      const block = /^ {2}block {8}(.*?) \(line \d+\)(?:: .*)?$/m.exec(expected.results[0].stdout)?.[1];
      if (block) {
        assert.equal(await page.$eval('#statistic', (select) => select.selectedOptions[0].textContent),
          `${block}, the one the importer takes for this export`);
      }
      // Where there is nothing to draw (the XML's standards have the
      // expected concentration 0), no empty chart, and words instead.
      if (hasFitter && name === 'bioplex_document_export.xml') {
        assert.equal(await page.$eval('#chart-box', (box) => box.hidden), true);
        assert.match(await page.$eval('#no-chart', (text) => text.textContent), /^Nothing to draw for /);
        assert.doesNotMatch(await page.$eval('#undrawn', (text) => text.textContent), /Every standard value/);
        await showSection(page, 'look-step');
        await picture(page, 'page-5-no-curve.png');
      }
      // A 384-well plate's map whole, in view beside its curve.
      if (hasFitter && name === 'flexmap3d_384well_unknowns.csv') {
        await showSection(page, 'look-step');
        const inView = await page.$eval('#plate', (plate) => {
          const box = plate.getBoundingClientRect();
          return box.bottom <= window.innerHeight && box.right <= window.innerWidth
            && plate.querySelectorAll('.well, .label').length === 25 * 17;
        });
        assert.ok(inView, 'the 384-well map is cut off');
        await picture(page, 'page-5-384-wells.png');
      }
      if (name === 'bioplex_per_analyte_5plex.xls' && hasFitter) {
        await showSection(page, 'look-step');
        await picture(page, 'page-5-bioplex.png');
      }
      const { name: zipName, entries } = await zipped(page, downloads);
      const batch = /^Batch\t([^\r\n\t]+)/m.exec(expected.files.get('fi.txt').toString('utf8'))?.[1];
      assert.equal(zipName, `${(batch ?? name.replace(/\.(csv|xlsx?|xml)$/, '')).replace(/[\\/:*?"<>|]/g, '_')}.zip`);
      sameFiles(entries, expected.files, [COMMANDS]);
      await finish();
    });
  }
});

// Types `text` into the page's field, as a person does, and leaves it.
async function typeInto(page, selector, text) {
  await page.$eval(selector, (input) => { input.value = ''; });
  await page.type(selector, text);
  await page.$eval(selector, (input) => input.dispatchEvent(new Event('change')));
}

// The layout left out (the run then renames nothing), then given again on
// its own box; each runs at once.
async function layoutLeftOutThenGivenAgain(page, layout) {
  await anew(page);
  await page.click('#layout-remove');
  await ranToEnd(page);
  assert.doesNotMatch(await page.$eval('#console-import', (text) => text.textContent), /renamed by/);
  await anew(page);
  await (await page.$('#layout-file')).uploadFile(layout);
  await ranToEnd(page);
}

test('roles and concentrations typed into the page give the command line\'s files with the same files', async () => {
  const name = 'magpix_named_standards_native.csv';
  const expected = nativeSteps({
    [name]: path.join(exportsFolder, name), 'roles.txt': path.join(namedStandards, 'roles.txt'),
    'standard_concentrations.txt': path.join(namedStandards, 'concentrations.txt'),
  }, withFit([[importer, '--roles', 'roles.txt', '-c', 'standard_concentrations.txt', name], [converter]]));
  const { page, downloads, finish } = await openPage();
  await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
  await ranToEnd(page);
  await picture(page, 'page-1-files.png');
  const roles = readFileSync(path.join(namedStandards, 'roles.txt'), 'utf8').split('\n').filter(Boolean)
    .map((line) => line.split('\t'));
  for (const [sample, id] of roles) await typeInto(page, `#samples input[data-name="${sample}"]`, id);
  assert.match(await page.$eval('#next-text', (text) => text.textContent), /out of date/);
  assert.equal(await page.$eval('#download-all', (button) => button.disabled), true);
  // The concentrations: the first row typed, the rest pasted as a block
  // copied from a spreadsheet.
  const [header, ...rows] = readFileSync(path.join(namedStandards, 'concentrations.txt'), 'utf8').trim().split('\n')
    .map((line) => line.split('\t'));
  const analytes = header.slice(1);
  for (const [column, analyte] of analytes.entries()) {
    await typeInto(page, `#concentrations input[data-id="${rows[0][0]}"][data-analyte="${analyte}"]`, rows[0][1 + column]);
  }
  const block = rows.slice(1).map((row) => row.slice(1).join('\t')).join('\r\n');
  await page.$eval(`#concentrations input[data-id="${rows[1][0]}"][data-analyte="${analytes[0]}"]`, (input, text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, `${block}\r\n`);
  await showSection(page, 'samples-title');
  await page.$eval('#concentrations', (table) => { table.parentElement.scrollLeft = 0; });
  await picture(page, 'page-2-import.png');
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.state === 'done' && !document.getElementById('run').disabled);
  assert.equal((await shownStep(page, 'import')).status, expected.results[0].status);
  const { entries } = await zipped(page, downloads);
  sameFiles(Object.fromEntries(Object.entries(entries).filter(([file]) => expected.files.has(file))), expected.files, []);
  const commands = new TextDecoder().decode(entries[COMMANDS]).split('\r\n')[0];
  assert.equal(commands, `luminex-prep-import --roles roles.txt --concentrations standard_concentrations.txt ${name}`);
  // The roles file the page wrote gives the same IDs on the command line.
  const again = nativeSteps({ [name]: path.join(exportsFolder, name), 'r.txt': writeScratch('r.txt', entries['roles.txt']),
    'c.txt': writeScratch('c.txt', entries['standard_concentrations.txt']) },
  [[importer, '--roles', 'r.txt', '-c', 'c.txt', name]]);
  assert.ok(again.files.get('fi.txt').equals(expected.files.get('fi.txt')));
  assert.ok(again.files.get('exp_conc.txt').equals(expected.files.get('exp_conc.txt')));
  if (screenshots) {
    await showSection(page, 'convert-step');
    await picture(page, 'page-3-convert.png');
    if (hasFitter) {
      await showSection(page, 'fit-step');
      await picture(page, 'page-4-fit.png');
    }
    await showSection(page, 'look-step');
    await picture(page, 'page-5-look.png');
    await showSection(page, 'take-step');
    await picture(page, 'page-6-take-away.png');
  }
  await finish();
});

test('a roles file and a concentrations file loaded into the page\'s tables give the command line\'s tables', async () => {
  const name = 'magpix_named_standards_native.csv';
  const expected = nativeSteps({
    [name]: path.join(exportsFolder, name), 'roles.txt': path.join(namedStandards, 'roles.txt'),
    'standard_concentrations.txt': path.join(namedStandards, 'concentrations.txt'),
  }, [[importer, '--roles', 'roles.txt', '-c', 'standard_concentrations.txt', name]]);
  const { page, downloads, finish } = await openPage();
  await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
  await ranToEnd(page);
  // The per-well blocks of the export are offered, the importer's own
  // choice first chosen.
  assert.deepEqual(await page.$$eval('#statistic option', (options) => options.map((option) => option.value)),
    ['', 'Median', 'Net MFI', 'Count']);
  assert.equal(await page.$eval('#statistic', (select) => select.value), '');
  // A header line and a comment, as the importer takes them.
  const headed = writeScratch('roles.txt', `# the standards\r\nSample\tID\r\n${readFileSync(path.join(namedStandards, 'roles.txt'), 'utf8')}`);
  await (await page.$('#load-roles')).uploadFile(headed);
  await page.waitForFunction(() => document.getElementById('roles-note').textContent.startsWith('Loaded'));
  await (await page.$('#load-conc')).uploadFile(path.join(namedStandards, 'concentrations.txt'));
  await page.waitForFunction(() => document.getElementById('conc-note').textContent.startsWith('Loaded'));
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.state === 'done' && !document.getElementById('run').disabled);
  const { entries } = await zipped(page, downloads);
  for (const table of ['fi.txt', 'exp_conc.txt']) {
    assert.ok(Buffer.from(entries[table]).equals(expected.files.get(table)), `${table} differs`);
  }
  await finish();
});

test('a layout given with the export, and relative units, give the command line\'s files', async () => {
  const name = 'magpix_named_standards_native.csv';
  const layout = path.join(repository, 'tests/e2e/import-cases/magpix_layout_grid_relative_units/in/layout.csv');
  const expected = nativeSteps({ [name]: path.join(exportsFolder, name), 'layout.csv': layout },
    withFit([[importer, '--layout', 'layout.csv', '--relative-units', name], [converter]]));
  const { page, downloads, finish } = await openPage();
  // The export and its layout dropped together: the export is told by its
  // content, the other taken as its layout.
  await drop(page, '#export-zone', { 'layout.csv': layout, [name]: path.join(exportsFolder, name) });
  await ranToEnd(page);
  assert.match(await page.$eval('#layout-chosen', (text) => text.textContent), /^layout\.csv/);
  assert.match(await page.$eval('#console-import', (text) => text.textContent), /16 wells renamed by layout\.csv/);
  // Left out, and given again on its own box: each runs at once.
  await layoutLeftOutThenGivenAgain(page, layout);
  assert.match(await page.$eval('#console-import', (text) => text.textContent), /16 wells renamed by layout\.csv/);
  await anew(page);
  await page.click('#relative-units');
  assert.match(await page.$eval('#outcome-import', (text) => text.textContent), /^Out of date: /);
  await showSection(page, 'import-step');
  await picture(page, 'page-2-layout.png');
  await page.click('#run');
  await ranToEnd(page);
  await sameSteps(page, ['import', ...STEP_NAMES], expected.results);
  const { entries } = await zipped(page, downloads);
  sameFiles(entries, expected.files, [COMMANDS, 'layout.csv']);
  assert.ok(Buffer.from(entries['layout.csv']).equals(readFileSync(layout)));
  assert.equal(new TextDecoder().decode(entries[COMMANDS]).split('\r\n')[0],
    `luminex-prep-import --layout layout.csv --relative-units ${name}`);
  if (hasFitter) {
    // The text filter picks rows from every analyte before the table is cut.
    await page.click('#all-analytes');
    await page.type('#text-filter', 'rcm-00');
    const holding = expected.files.get('concentrations.txt').toString('utf8').split(/\r?\n/).slice(1)
      .filter((line) => line.toLowerCase().includes('rcm-00'));
    assert.ok(holding.length > 0);
    assert.equal(await page.$eval('#table-note', (text) => text.textContent), `${holding.length} values.`);
    assert.equal(await page.$$eval('#results-table tr', (rows) => rows.length), holding.length + 1);
    await showSection(page, 'look-step');
    await picture(page, 'page-5-layout-look.png');
  }
  await finish();
});

test('name patterns and a top concentration give the command line\'s files', async () => {
  const name = 'magpix_named_standards_native.csv';
  const args = ['--standards', 'African-Mix-Standard(\\d+)', '--controls', 'Healthy-control-negative',
    '--top-concentration', '1000'];
  const expected = nativeSteps({ [name]: path.join(exportsFolder, name) }, withFit([[importer, ...args, name], [converter]]));
  const { page, downloads, finish } = await openPage();
  await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
  await ranToEnd(page);
  await anew(page);
  await typeInto(page, '#pattern-standards', args[1]);
  await typeInto(page, '#pattern-controls', args[3]);
  await typeInto(page, '#top-concentration', args[5]);
  await page.click('#run');
  await ranToEnd(page);
  assert.equal((await shownStep(page, 'import')).stdout, expected.results[0].stdout);
  const { entries } = await zipped(page, downloads);
  sameFiles(entries, expected.files, [COMMANDS]);
  assert.equal(new TextDecoder().decode(entries[COMMANDS]).split('\r\n')[0],
    `luminex-prep-import ${args.map((arg) => (arg.includes('\\') ? `"${arg}"` : arg)).join(' ')} ${name}`);
  await finish();
});

test('one click applies the roles the importer suggests', async () => {
  const name = 'magpix_named_standards_native.csv';
  const roles = writeScratch('roles.txt', Array.from({ length: 7 }, (_, at) => `African-Mix-Standard0${at + 1}\tS${at + 1}\r\n`).join(''));
  const expected = nativeSteps({ [name]: path.join(exportsFolder, name), 'roles.txt': roles },
    [[importer, '--roles', 'roles.txt', name]]);
  const { page, downloads, finish } = await openPage();
  await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
  await ranToEnd(page);
  assert.equal(await page.$eval('#suggested', (box) => box.hidden), false);
  assert.match(await page.$eval('#suggested-text', (text) => text.textContent),
    /found 7 that look like standards: African-Mix-Standard01 as S1 to African-Mix-Standard07 as S7/);
  await showSection(page, 'samples-title');
  await picture(page, 'page-2-suggested-roles.png');
  await anew(page);
  await page.click('#apply-suggested');
  await ranToEnd(page);
  assert.equal(await page.$eval('#suggested', (box) => box.hidden), true);
  assert.equal((await shownStep(page, 'import')).stdout, expected.results[0].stdout);
  const { entries } = await zipped(page, downloads);
  assert.ok(Buffer.from(entries['roles.txt']).equals(readFileSync(roles)));
  for (const table of ['fi.txt', 'exp_conc.txt']) assert.ok(Buffer.from(entries[table]).equals(expected.files.get(table)), table);
  await finish();
});

function writeScratch(name, bytes) {
  const file = path.join(mkdtempSync(path.join(scratch, 'made-')), name);
  writeFileSync(file, bytes);
  return file;
}

// Drops `files` (name → path) on the element `selector` as a person's drag does.
async function drop(page, selector, files) {
  const contents = Object.entries(files).map(([name, file]) => [name, readFileSync(file, 'latin1')]);
  await page.$eval(selector, (target, list) => {
    const data = new DataTransfer();
    for (const [name, text] of list) {
      data.items.add(new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
    }
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, contents);
}

test('drops, names and sizes the page must handle in words', async () => {
  const { page, finish } = await openPage();
  const exportFile = path.join(exportsFolder, 'flexmap3d_quan_native.csv');
  // Outside the boxes: the page stays, and tells the export by its content.
  await drop(page, 'body', { 'plate.csv': exportFile });
  await ranToEnd(page);
  assert.equal(page.url(), pageUrl);
  assert.match(await page.$eval('#export-chosen', (text) => text.textContent), /^plate\.csv/);
  // The export in a table's box is imported, and the page says so there.
  await anew(page);
  await drop(page, '#fi-zone', { 'fi.txt': exportFile });
  await ranToEnd(page);
  assert.match(await page.$eval('#export-note', (text) => text.textContent), /is an instrument export.*imports it/);
  assert.equal((await shownStep(page, 'import')).status, 0);
  // A changed choice marks the results out of date.
  await page.select('#statistic', 'Net MFI');
  assert.match(await page.$eval('#outcome-import', (text) => text.textContent), /^Out of date: /);
  assert.equal(await page.$eval('#download-all', (button) => button.disabled), true);
  // A role the importer refuses is explained beside the samples' table.
  await typeInto(page, '#samples input[data-name="sample 1"]', 'S1');
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.state === 'done' && !document.getElementById('run').disabled);
  assert.equal(await page.$eval('#roles-note', (text) => text.textContent), 'The importer refused the run: roles.txt: '
    + 'the roles file gives "sample 1" the ID "S1", which "Standard1" has by its name');
  assert.match(await page.$eval('#next-text', (text) => text.textContent), /^Step 2 did not finish/);
  // Several files on one box: the page says which it took; another plate
  // clears the old one's results.
  await drop(page, '#fi-zone', { 'fi.txt': path.join(repository, 'examples/fi.txt'),
    'other.txt': path.join(repository, 'examples/exp_conc.txt') });
  assert.match(await page.$eval('#fi-note', (text) => text.textContent), /2 files were dropped here; the page took the first, fi\.txt, and left other\.txt/);
  assert.equal(await page.$eval('#import-step', (section) => section.hidden), true);
  assert.equal(await page.$eval('#outcome-convert', (text) => text.textContent), '');
  // A table in the export's box is not taken for an export.
  await drop(page, '#export-zone', { 'exp_conc.txt': path.join(repository, 'examples/exp_conc.txt') });
  assert.match(await page.$eval('#export-note', (text) => text.textContent), /is not an instrument export/);
  // A picture is no table: refused, the box not marked as taken.
  const png = writeScratch('plot.png', Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'));
  await drop(page, '#fi-zone', { 'plot.png': png });
  await page.waitForFunction(() => document.getElementById('fi-note').textContent !== '');
  assert.match(await page.$eval('#fi-note', (text) => text.textContent), /plot\.png is not a text file/);
  assert.doesNotMatch(await page.$eval('#fi-chosen', (text) => text.textContent), /plot\.png/);
  // An input over 2 GiB is refused with a message, before it is read.
  const huge = writeScratch('huge.csv', '');
  truncateSync(huge, 2 ** 31 + 1);
  await (await page.$('#export-file')).uploadFile(huge);
  await page.waitForFunction(() => document.getElementById('export-note').textContent !== '');
  assert.match(await page.$eval('#export-note', (text) => text.textContent), /huge\.csv is 2\.00 GiB: the page reads inputs up to 2 GiB/);
  await finish();
});

test('names a Windows PC cannot hold are refused as the Windows build refuses them, and the zip holds none', async () => {
  const folder = mkdtempSync(path.join(scratch, 'names-'));
  for (const name of ['fi.txt', 'exp_conc.txt']) {
    const text = readFileSync(path.join(repository, 'examples', name), 'utf8').replaceAll('\tTNF-a', '\t..\\..\\evil');
    writeFileSync(path.join(folder, name), text);
  }
  const { page, downloads, finish } = await openPage();
  await (await page.$('#fi-file')).uploadFile(path.join(folder, 'fi.txt'));
  await (await page.$('#exp-file')).uploadFile(path.join(folder, 'exp_conc.txt'));
  await ranToEnd(page);
  const convert = await shownStep(page, 'convert');
  assert.equal(convert.status, 2);
  assert.match(convert.stderr, /\.\.\\\.\.\\evil_calibration\.txt.*the name holds "\\"/);
  const { entries } = await zipped(page, downloads);
  assert.deepEqual(Object.keys(entries).filter((name) => /[\\/:]/.test(name)), []);
  assert.ok('IL-6_calibration.txt' in entries);
  await finish();
});

test('the page runs no script but its own and forbids every connection', () => {
  const html = readFileSync(pagePath, 'utf8');
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1] ?? '';
  assert.match(policy, /default-src 'none'/);
  assert.match(policy, /base-uri 'none'/);
  assert.match(policy, /form-action 'none'/);
  assert.doesNotMatch(policy, /connect-src/);
  const scripts = /script-src([^;]*)/.exec(policy)?.[1] ?? '';
  assert.doesNotMatch(scripts, /unsafe-inline/);
  assert.match(scripts, /^ 'sha256-[A-Za-z0-9+/=]+' 'wasm-unsafe-eval'$/);
  assert.doesNotMatch(html, /<script[^>]+src=|<link[^>]+href=/);
});

// The parts third_party/README.md says the page runs, with their licence files.
function partsInThePage() {
  const bill = readFileSync(path.join(repository, 'third_party/README.md'), 'utf8');
  return bill.split(/^### /m).slice(1).map((section) => ({
    name: section.split('\n')[0].trim(),
    version: /^- Version: (.*)$/m.exec(section)?.[1],
    licence: /^- Licence: (.*)$/m.exec(section)?.[1],
    licenceFile: /^- Licence file: (.*)$/m.exec(section)?.[1],
    shipped: /^- Shipped in: (.*)$/m.exec(section)?.[1] ?? '',
  })).filter((part) => /\bpage\b/.test(part.shipped));
}

test('the page holds, collapsed, its licence and that of every part it runs, without a request', async () => {
  const { page, finish } = await openPage();
  const shown = () => page.$eval('#licences', (details) => ({
    open: details.open,
    summary: details.querySelector('summary').textContent,
    headings: [...details.querySelectorAll('h3')].map((heading) => heading.textContent),
    texts: [...details.querySelectorAll('pre')].map((text) => text.textContent),
    visible: details.querySelector('pre').checkVisibility(),
  }));
  const closed = await shown();
  assert.equal(closed.summary, 'Licences');
  assert.equal(closed.open, false);
  assert.equal(closed.visible, false);
  const parts = partsInThePage();
  assert.ok(parts.some((part) => part.name === 'Chart.js') && parts.some((part) => part.name === 'Expat'));
  assert.match(closed.headings[0], /^luminex-prep \S+: Apache-2\.0$/);
  assert.deepEqual(closed.headings.slice(1), parts.map((part) => `${part.name} ${part.version}: ${part.licence}`));
  // Each text as its file has it, but for trailing blanks and blank lines at the ends.
  const lines = (text) => text.replaceAll('\r', '').split('\n').map((line) => line.trimEnd()).join('\n')
    .replace(/^\n+/, '').trimEnd();
  assert.equal(closed.texts[0], lines(readFileSync(path.join(repository, 'LICENSE'), 'utf8')));
  parts.forEach((part, i) => {
    assert.equal(closed.texts[i + 1], lines(readFileSync(path.resolve(repository, part.licenceFile), 'utf8')), part.name);
  });
  await page.click('#licences summary');
  assert.equal((await shown()).visible, true);
  await finish();
});

test('a layout workbook, given on its box or dropped with the export, gives the command line\'s files', async () => {
  const name = 'IGG_CO_1_xponent.csv';
  const layoutName = 'IGG_CO_1_xponent_layout.xlsx';
  const layout = path.join(repository, 'tests/e2e/import-cases/layout_workbook_beside_the_export/in', layoutName);
  const expected = nativeSteps({ [name]: path.join(exportsFolder, name), [layoutName]: layout },
    withFit([[importer, '--layout', layoutName, '--relative-units', name], [converter]]));
  const { page, downloads, finish } = await openPage();
  // The first look at the 29 analytes, drawn from the shares of the fit
  // where they end first, says what the whole fit's look says.
  await page.evaluate(() => {
    new MutationObserver(() => {
      window.firstLook ??= ['from', 'analyte', 'curve-summary', 'findings', 'plate-legend']
        .map((id) => (id === 'from' ? document.body.dataset.drawnFrom : document.getElementById(id).textContent));
    }).observe(document.body, { attributes: true, attributeFilter: ['data-drawn-from'] });
  });
  // A text export and a workbook dropped together: the workbook is the layout.
  await drop(page, '#export-zone', { [layoutName]: layout, [name]: path.join(exportsFolder, name) });
  await ranToEnd(page);
  const [from, ...first] = await page.evaluate(() => window.firstLook);
  assert.ok(from === 'shares' || from === 'run', from);
  assert.deepEqual(first, await page.evaluate(() => ['analyte', 'curve-summary', 'findings', 'plate-legend']
    .map((id) => document.getElementById(id).textContent)));
  assert.match(await page.$eval('#layout-chosen', (text) => text.textContent), /^IGG_CO_1_xponent_layout\.xlsx/);
  assert.match(await page.$eval('#console-import', (text) => text.textContent), /95 wells renamed by IGG_CO_1_xponent_layout\.xlsx/);
  await anew(page);
  await page.click('#relative-units');
  await page.click('#run');
  await ranToEnd(page);
  await sameSteps(page, ['import', ...STEP_NAMES], expected.results);
  const { entries } = await zipped(page, downloads);
  sameFiles(entries, expected.files, [COMMANDS, layoutName]);
  assert.ok(Buffer.from(entries[layoutName]).equals(readFileSync(layout)));
  assert.equal(new TextDecoder().decode(entries[COMMANDS]).split('\r\n')[0],
    `luminex-prep-import --layout ${layoutName} --relative-units ${name}`);
  // Left out, then given on its own box: the same run again.
  await layoutLeftOutThenGivenAgain(page, layout);
  assert.equal((await shownStep(page, 'import')).stdout, expected.results[0].stdout);
  await showSection(page, 'files-step');
  await picture(page, 'page-1-layout-workbook.png');
  // Two workbooks dropped together cannot be told apart by their content.
  await drop(page, '#export-zone', { [layoutName]: layout, 'plate.xlsx': path.join(exportsFolder, 'bioplex_per_analyte_4pl.xlsx') });
  await page.waitForFunction(() => /both workbooks/.test(document.getElementById('export-note').textContent));
  await finish();
});

test('a Bio-Plex workbook with the fit\'s options gives the command line\'s files; a range the fitter refuses is said before a run', async () => {
  const name = 'bioplex_raw_and_summary.xlsx';
  const fitOptions = ['--model', '4pl', '--weights', 'none', '--recovery', '80:120'];
  const expected = nativeSteps({ [name]: path.join(exportsFolder, name) },
    hasFitter ? [[importer, name], [converter], [fitter, ...fitOptions]] : [[importer, name], [converter]]);
  const { page, downloads, finish } = await openPage();
  await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
  await ranToEnd(page);
  if (hasFitter) {
    // The fitter's own scanner judges the range as it is typed, and a run
    // with it does not start.
    await typeInto(page, '#recovery', '120:80');
    await page.waitForFunction(() => document.getElementById('recovery-note').textContent !== '');
    assert.equal(await page.$eval('#recovery-note', (text) => text.textContent), 'The fitter would not take this: '
      + 'option \'--recovery\' takes LOW:HIGH in percent, LOW below 100 and HIGH above (such as 80:120), not \'120:80\'');
    assert.equal(await page.$eval('#recovery', (input) => input.getAttribute('aria-invalid')), 'true');
    await page.click('#run');
    await page.waitForFunction(() => /would not take "Recovery within"/.test(document.getElementById('next-text').textContent));
    assert.match(await page.$eval('#outcome-import', (text) => text.textContent), /^Out of date: /);
    await showSection(page, 'fit-step');
    await picture(page, 'page-4-recovery-refused.png');
    await page.select('#model', '4pl');
    await page.select('#weights', 'none');
    await typeInto(page, '#recovery', '80:120');
    await page.waitForFunction(() => document.getElementById('recovery-note').textContent === '');
    await anew(page);
    await page.click('#run');
    await ranToEnd(page);
  }
  await sameSteps(page, ['import', ...STEP_NAMES], expected.results);
  const { entries } = await zipped(page, downloads);
  sameFiles(entries, expected.files, [COMMANDS]);
  if (hasFitter) {
    assert.equal(new TextDecoder().decode(entries[COMMANDS]).split('\r\n')[2], `luminex-prep-fit ${fitOptions.join(' ')}`);
    // The plate as plate.txt names it, and the tables of results.txt and
    // results_wide.txt, in the page as in the files.
    const plate = expected.files.get('plate.txt').toString('utf8');
    assert.match(await page.$eval('#plate-identity', (text) => text.textContent),
      new RegExp(`^Plate ${/^Plate\t(.*)$/m.exec(plate)[1].trim()} · `));
    await page.select('#table-choice', 'results.txt');
    const perSample = expected.files.get('results.txt').toString('utf8').split(/\r?\n/).filter(Boolean);
    const analyte = await page.$eval('#analyte', (select) => select.value);
    const ofAnalyte = perSample.slice(1).filter((line) => line.startsWith(`${analyte}\t`));
    assert.equal(await page.$eval('#table-note', (text) => text.textContent), `${ofAnalyte.length} values.`);
    assert.deepEqual(await page.$$eval('#results-table th', (cells) => cells.map((cell) => cell.textContent)),
      perSample[0].split('\t'));
    await page.select('#table-choice', 'results_wide.txt');
    const wide = expected.files.get('results_wide.txt').toString('utf8').split(/\r?\n/).filter(Boolean);
    assert.equal(await page.$$eval('#results-table tr', (rows) => rows.length), wide.length);
    assert.equal(await page.$eval('#flag-filter', (select) => select.disabled), true);
    await page.select('#table-choice', 'results.txt');
    await showSection(page, 'table-title');
    await picture(page, 'page-5-per-sample.png');
    // The workbook and the report, each one click away beside the zip.
    assert.deepEqual(await page.$$eval('#main-files button', (buttons) => buttons.map((b) => b.textContent)),
      ['results.xlsx (every table as a workbook)', 'report.html (the report)']);
  }
  await finish();
});

// The tab stops, in order, of what a keyboard reaches on the page now.
const tabStops = (page) => page.evaluate(() => [...document.querySelectorAll('a[href], button, input, select, textarea, '
  + '[tabindex]')].filter((at) => at.tabIndex >= 0 && !at.disabled && at.checkVisibility())
  .map((at) => at.id || at.getAttribute('aria-label') || at.textContent.trim().slice(0, 30)));

test('a keyboard reaches Run again and Download in a few stops, walks the tables and the plate map, and reads each well', async () => {
  const name = 'flexmap3d_384well_unknowns.csv';
  const { page, finish } = await openPage();
  await (await page.$('#export-file')).uploadFile(path.join(exportsFolder, name));
  await ranToEnd(page);
  const stops = await tabStops(page);
  // Each table, the file list and the plate map one stop each.
  assert.ok(stops.length < 70, `${stops.length} tab stops: ${stops.join(', ')}`);
  assert.ok(stops.indexOf('run') < 10 && stops.indexOf('next-download') < 10, stops.slice(0, 12).join(', '));
  // The skip link, the first stop, goes to the bar's action.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'skip-next');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'run');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'next-download');
  if (hasFitter) {
    // Into the plate map: one stop, the arrow keys from well to well, each
    // well read out with its sample and bead count, shown too.
    await page.focus('#plate [role="gridcell"][tabindex="0"]');
    const first = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
    assert.match(first, /^A1: \S+ .*, \d+ beads/);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    const moved = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
    assert.match(moved, /^B2: /);
    assert.equal(await page.$eval('#well-details', (text) => text.textContent), moved);
    assert.equal(await page.$$eval('#plate [role="gridcell"][tabindex="0"]', (wells) => wells.length), 1);
    await showSection(page, 'look-step');
    await picture(page, 'page-5-keyboard-well.png');
    // The sortable headers: one stop; Enter sorts by the focused column.
    await page.focus('#results-table th[tabindex="0"]');
    await page.keyboard.press('ArrowRight');
    const column = await page.evaluate(() => document.activeElement.dataset.column);
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval(`#results-table th[data-column="${column}"]`, (th) => th.getAttribute('aria-sort')), 'ascending');
  }
  // The samples table: Up and Down from row to row.
  await page.focus('#samples [tabindex="0"]');
  const before = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  await page.keyboard.press('ArrowDown');
  const after = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  assert.notEqual(after, before);
  assert.match(after, /^Role of /);
  await finish();
});

test('the fit of a share of the analytes gives the whole fit\'s rows of them, which the page draws first', () => {
  if (!hasFitter) return;
  const name = 'lx200_30plex_damaged_concentrations.csv';
  const whole = nativeSteps({ [name]: path.join(exportsFolder, name) }, [[importer, name], [converter], [fitter]]);
  const analytes = whole.files.get('curves.txt').toString('utf8').split(/\r?\n/).slice(1).filter(Boolean)
    .map((line) => line.split('\t')[0]);
  const share = analytes.slice(3, 9);
  const shared = nativeSteps({ [name]: path.join(exportsFolder, name) },
    [[importer, name], [converter], [fitter, '--no-report', '--', ...share]]);
  for (const table of ['curves.txt', 'concentrations.txt', 'qc.txt']) {
    const rows = (files) => files.get(table).toString('utf8').split(/\r?\n/).filter((line) => share.includes(line.split('\t')[0]));
    assert.deepEqual(rows(shared.files), rows(whole.files), table);
    assert.ok(rows(whole.files).length > 0 || table === 'qc.txt', table);
  }
});

test('shares hold every analyte once, in order, the first share the smallest; their tables merge under one header', () => {
  for (const [count, workers] of [[8, 4], [9, 3], [50, 4], [62, 4], [30, 2], [8, 1], [1000, 4]]) {
    const analytes = Array.from({ length: count }, (_, at) => `A${at}`);
    const shares = sharesOf(analytes, workers);
    assert.deepEqual(shares.flat(), analytes, `${count} in ${workers}`);
    assert.equal(shares.length, workers, `${count} in ${workers}`);
    assert.ok(shares.every((share) => share.length >= shares[0].length), `${count} in ${workers}`);
  }
  assert.equal(mergedTable(['H\r\na\r\n', null, 'H\r\nb\r\nc\r\n']), 'H\r\na\r\nb\r\nc\r\n');
  assert.equal(mergedTable([null, '']), '');
});
