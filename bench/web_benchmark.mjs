// Times the web page against the native converter on the same generated
// study (200,000 wells, 50 analytes, 2 replicates by default).
//
//   node bench/web_benchmark.mjs BUILD_FOLDER PAGE [--wells N] [--runs R]
//
// BUILD_FOLDER holds src/luminex-prep and bench/generate_study (configure
// with -DLUMINEX_PREP_BENCH=ON); PAGE is the built luminex-prep.html. The
// page is timed from the click on Convert to the outcome shown (reading the
// files into the page, starting the worker, the run, handing the files
// back), and the run alone as the worker measures it; the median of the
// runs counts. Needs the npm packages of web/ (npm ci there).
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(repository, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const [build, page] = process.argv.slice(2);
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const wells = option('--wells', 200000);
const runs = option('--runs', 3);
if (!build || !page) {
  console.error('usage: node bench/web_benchmark.mjs BUILD_FOLDER PAGE [--wells N] [--runs R]');
  process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const profile = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-web-profile-'));
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: flags,
  userDataDir: profile });
const pageSeconds = [];
const runSeconds = [];
for (let run = 0; run < runs; run += 1) {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(path.resolve(page)).href);
  await (await tab.$('#fi-file')).uploadFile(path.join(study, 'fi.txt'));
  await (await tab.$('#exp-file')).uploadFile(path.join(study, 'exp_conc.txt'));
  const started = process.hrtime.bigint();
  await tab.click('#convert');
  await tab.waitForSelector('#outcome[data-status]', { timeout: 600000 });
  pageSeconds.push(Number(process.hrtime.bigint() - started) / 1e9);
  const outcome = await tab.$eval('#outcome', (element) => element.textContent);
  runSeconds.push(Number(/\(([\d.]+) s\)$/.exec(outcome)[1]));
  await tab.close();
}
await browser.close();
rmSync(study, { recursive: true, force: true });
rmSync(profile, { recursive: true, force: true });

console.log(`study: ${wells} wells, 50 analytes, 2 replicates, ${(inputBytes / 1e6).toFixed(1)} MB of input`);
console.log(`native run:                ${median(nativeSeconds).toFixed(2)} s (median of ${runs})`);
console.log(`page, click to outcome:    ${median(pageSeconds).toFixed(2)} s`);
console.log(`page, the run in its worker: ${median(runSeconds).toFixed(2)} s`);
console.log(`page / native:             ${(median(pageSeconds) / median(nativeSeconds)).toFixed(1)}`);
