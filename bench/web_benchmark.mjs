// Times the web page against the native programs on the same inputs:
//  - the converter on a generated study of prepared tables (200,000 wells,
//    50 analytes, 2 replicates by default), from the files chosen to the
//    outcome shown, and the run alone as the worker measures it;
//  - the whole way on generated instrument exports, a 384-well plate of 50
//    analytes and a 96-well 62-plex plate: from the export chosen (as a
//    drop) to the first analyte's curve drawn, against the three native
//    programs run one after the other in a folder (import, convert, fit);
//    and to the page's last file ready to take away.
// The median of the runs counts.
//
//   node bench/web_benchmark.mjs BUILD_FOLDER PAGE [--wells N] [--runs R]
//
// BUILD_FOLDER holds src/luminex-prep, src/luminex-prep-import,
// src/luminex-prep-fit and bench/generate_study (configure with
// -DLUMINEX_PREP_BENCH=ON); PAGE is the built luminex-prep.html. Needs the
// npm packages of web/ (npm ci there). The data goes to the system's
// temporary folder.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser, median, option } from './web_browser_bench.mjs';

const [build, page] = process.argv.slice(2);
const wells = option('--wells', 200000);
const runs = option('--runs', 3);
if (!build || !page) {
  console.error('usage: node bench/web_benchmark.mjs BUILD_FOLDER PAGE [--wells N] [--runs R]');
  process.exit(2);
}

const study = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-web-bench-'));
execFileSync(path.join(build, 'bench', 'generate_study'), ['--wells', String(wells), '--analytes', '50',
  '--replicates', '2', '--seed', '20261223', '--out', study]);
const inputBytes = statSync(path.join(study, 'fi.txt')).size + statSync(path.join(study, 'exp_conc.txt')).size;

const nativeSeconds = [];
for (let run = 0; run < runs; run += 1) {
  for (const name of readdirSync(study)) {
    if (name.endsWith('_calibration.txt') || name.endsWith('_target.txt')) rmSync(path.join(study, name));
  }
  const started = process.hrtime.bigint();
  const result = spawnSync(path.resolve(build, 'src', 'luminex-prep'), [], { cwd: study, stdio: 'ignore' });
  nativeSeconds.push(Number(process.hrtime.bigint() - started) / 1e9);
  if (result.status !== 0) throw new Error(`native run ended with ${result.status}`);
}

const profile = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-web-profile-'));
const browser = await launchBrowser(profile);
// The page once its programs are loaded, as a person finds it: its main
// worker's module and those of the workers that fit shares of a plate's
// analytes made.
async function ready(tab) {
  await tab.goto(pathToFileURL(path.resolve(page)).href);
  await tab.waitForFunction(() => document.getElementById('statistic-hint').textContent !== '');
  await tab.waitForSelector('body[data-workers]', { timeout: 60000 });
}
const pageSeconds = [];
const runSeconds = [];
for (let run = 0; run < runs; run += 1) {
  const tab = await browser.newPage();
  await ready(tab);
  await (await tab.$('#fi-file')).uploadFile(path.join(study, 'fi.txt'));
  const started = process.hrtime.bigint();
  await (await tab.$('#exp-file')).uploadFile(path.join(study, 'exp_conc.txt'));
  await tab.waitForSelector('#outcome-convert[data-status]', { timeout: 600000 });
  pageSeconds.push(Number(process.hrtime.bigint() - started) / 1e9);
  const outcome = await tab.$eval('#outcome-convert', (element) => element.textContent);
  const ran = /\(([\d.]+) s\)$/.exec(outcome);
  if (!ran) throw new Error(`the page did not convert the study: ${outcome}`);
  runSeconds.push(Number(ran[1]));
  await tab.close();
}
rmSync(study, { recursive: true, force: true });

// An xPONENT export of `wells` wells and `analytes` analytes: 8 standard
// levels and 2 backgrounds in duplicate, the rest targets in duplicate, with
// values on a falling-series 5PL curve with noise, bead counts and the
// standards' expected concentrations.
function writeExport(file, wells, analytes) {
  let seed = 20261223;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const names = Array.from({ length: analytes }, (_, a) => `Analyte ${a + 1}`);
  const quoted = (fields) => `${fields.map((field) => `"${field}"`).join(',')}\r\n`;
  const top = (a) => 20000 + 300 * a;
  const curve = (a, x) => 30 + top(a) / (1 + (x / (50 + a)) ** -1.1) ** 0.8;
  const columns = wells > 96 ? 24 : 12;
  const samples = [];
  for (let level = 1; level <= 8; level += 1) samples.push(`Standard${level}`, `Standard${level}`);
  samples.push('Background1', 'Background1');
  for (let n = 1; samples.length < wells; n += 1) samples.push(`Unknown${n}`, `Unknown${n}`);
  samples.length = wells;
  const levelOf = (name) => Number(/^Standard(\d+)$/.exec(name)?.[1] ?? 0);
  const expected = (level) => 10000 / 4 ** (level - 1);
  const sampleX = samples.map((name, i) => (name.startsWith('Standard') ? expected(levelOf(name))
    : name.startsWith('Background') ? 0 : 0.05 * 1.1 ** (i % 120)));
  const location = (i) => `${i + 1}(1,${String.fromCharCode(65 + Math.floor(i / columns))}${(i % columns) + 1})`;
  let text = quoted(['Program', 'xPONENT', '', 'FLEXMAP 3D']) + quoted(['Build', '4.2.1513.0'])
    + quoted(['SN', 'BENCH']) + quoted(['Batch', `bench ${wells} x ${analytes}`]) + '\r\n'
    + quoted(['Results']) + '\r\n';
  const block = (title, cell) => {
    text += quoted(['DataType:', title]) + quoted(['Location', 'Sample', ...names, 'Total Events']);
    samples.forEach((name, i) => {
      text += quoted([location(i), name, ...names.map((_, a) => cell(a, i)), String(60 * analytes)]);
    });
    text += '\r\n';
  };
  block('Median', (a, i) => (curve(a, sampleX[i] || 1e-9) * (1 + 0.04 * (random() - 0.5))).toFixed(1));
  block('Count', () => String(40 + Math.floor(random() * 40)));
  text += quoted(['DataType:', 'Units']) + quoted(['Analyte:', ...names]) + quoted(['Units:', ...names.map(() => 'pg/mL')])
    + '\r\n' + quoted(['DataType:', 'Standard Expected Concentration']) + quoted(['Reagent', ...names]);
  for (let level = 1; level <= 8; level += 1) {
    text += quoted([`Standard${level}`, ...names.map(() => String(expected(level)))]);
  }
  writeFileSync(file, `${text}\r\n`);
}

// The three native programs one after the other on `exportFile`, in a fresh
// folder: the seconds they take together.
function nativeWholeWay(exportFile) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-web-bench-native-'));
  const name = path.basename(exportFile);
  execFileSync('cp', [exportFile, path.join(folder, name)]);
  const started = process.hrtime.bigint();
  for (const [program, ...args] of [['luminex-prep-import', name], ['luminex-prep'], ['luminex-prep-fit']]) {
    const result = spawnSync(path.resolve(build, 'src', program), args, { cwd: folder, stdio: 'ignore' });
    if (result.status !== 0 && result.status !== 2) throw new Error(`${program} ended with ${result.status}`);
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  rmSync(folder, { recursive: true, force: true });
  return seconds;
}

// The page from the export chosen to the first analyte's curve drawn.
async function pageWholeWay(exportFile) {
  const tab = await browser.newPage();
  await ready(tab);
  const started = process.hrtime.bigint();
  await (await tab.$('#export-file')).uploadFile(exportFile);
  await tab.waitForSelector('body[data-seconds-to-curve]', { timeout: 600000 });
  const outside = Number(process.hrtime.bigint() - started) / 1e9;
  // From the file's arrival in the page (as a drop delivers it) to the
  // next frame after the curve is drawn; the browser's own handing over of
  // the chosen file is not the page's.
  const seconds = Number(await tab.$eval('body', (body) => body.dataset.secondsToCurve));
  const from = await tab.$eval('body', (body) => body.dataset.drawnFrom);
  await tab.waitForSelector('body[data-state="done"]', { timeout: 600000 });
  const whole = Number(process.hrtime.bigint() - started) / 1e9;
  const steps = await tab.$$eval('.outcome[data-status]', (outcomes) => outcomes.map((o) => ({
    step: o.dataset.step, status: o.dataset.status, seconds: Number(/\(([\d.]+) s\)$/.exec(o.textContent)?.[1]) })));
  if (steps.some(({ status }) => status !== '0' && status !== '2')) throw new Error(`the page's steps ended with ${steps}`);
  await tab.close();
  return { seconds, outside, steps, from, whole };
}

const plates = [];
for (const [plateWells, plateAnalytes] of [[384, 50], [96, 62]]) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-web-bench-export-'));
  const file = path.join(folder, `plate_${plateWells}.csv`);
  writeExport(file, plateWells, plateAnalytes);
  const native = [];
  const inPage = [];
  const outside = [];
  const whole = [];
  let steps = [];
  let from = '';
  for (let run = 0; run < runs; run += 1) {
    native.push(nativeWholeWay(file));
    const measured = await pageWholeWay(file);
    inPage.push(measured.seconds);
    outside.push(measured.outside);
    whole.push(measured.whole);
    ({ steps, from } = measured);
  }
  const range = (values) => `${Math.min(...values).toFixed(2)} to ${Math.max(...values).toFixed(2)}`;
  plates.push({ plateWells, plateAnalytes, bytes: statSync(file).size, native: median(native), page: median(inPage),
    nativeRange: range(native), pageRange: range(inPage), ratioRange: range(inPage.map((s, at) => s / native[at])),
    outside: median(outside), whole: median(whole), steps, from });
  rmSync(folder, { recursive: true, force: true });
}
await browser.close();
rmSync(profile, { recursive: true, force: true });

console.log(`study: ${wells} wells, 50 analytes, 2 replicates, ${(inputBytes / 1e6).toFixed(1)} MB of input`);
console.log(`native run:                ${median(nativeSeconds).toFixed(2)} s (median of ${runs})`);
console.log(`page, click to outcome:    ${median(pageSeconds).toFixed(2)} s`);
console.log(`page, the run in its worker: ${median(runSeconds).toFixed(2)} s`);
console.log(`page / native:             ${(median(pageSeconds) / median(nativeSeconds)).toFixed(1)}`);
for (const plate of plates) {
  console.log(`export: ${plate.plateWells} wells x ${plate.plateAnalytes} analytes (${(plate.bytes / 1e6).toFixed(2)} MB), `
    + `import + convert + fit: native ${plate.native.toFixed(2)} s, page from the drop to the drawn curve `
    + `${plate.page.toFixed(2)} s (${(plate.page / plate.native).toFixed(2)} times, drawn from the ${plate.from === 'shares'
      ? 'shares of the fit' : 'whole run'}; ${plate.outside.toFixed(2)} s from `
    + `puppeteer's file choice; in the worker, the last run: `
    + `${plate.steps.map(({ step, seconds }) => `${step} ${seconds.toFixed(2)} s`).join(', ')}; every file ready `
    + `${plate.whole.toFixed(2)} s after puppeteer's file choice); runs: native ${plate.nativeRange} s, page `
    + `${plate.pageRange} s, page / native in each run ${plate.ratioRange}`);
}
