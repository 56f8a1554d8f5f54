// Times the web page's study against luminex-prep-study on the same plates:
// N plates made from the FLEXMAP 3D sample export by bench/study_cost.py's
// generator, the study run natively one plate at a time (-j 1, as the page
// runs it) and on every core, and in the page from the click on "Run the
// study" to the study shown (and the study's run alone, as the worker
// measures it). The median of the runs counts.
//
//   node bench/web_study_benchmark.mjs BUILD_FOLDER PAGE [--plates N] [--runs R]
//
// BUILD_FOLDER holds src/luminex-prep-study; PAGE is the built
// luminex-prep.html. Needs the npm packages of web/ (npm ci there) and
// python3. The data goes to the system's temporary folder.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser, median, option, repository } from './web_browser_bench.mjs';

const [build, page] = process.argv.slice(2);
const plates = option('--plates', 50);
const runs = option('--runs', 3);
if (!build || !page) {
  console.error('usage: node bench/web_study_benchmark.mjs BUILD_FOLDER PAGE [--plates N] [--runs R]');
  process.exit(2);
}

const data = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-web-study-bench-'));
const exports = path.join(data, 'exports');
execFileSync('python3', ['-c', 'import pathlib, sys; sys.path.insert(0, sys.argv[1]); import study_cost; '
  + 'study_cost.make_plates(pathlib.Path(sys.argv[2]), int(sys.argv[3]))', path.join(repository, 'bench'), exports,
String(plates)]);
const names = readdirSync(exports).sort();
const args = ['--statistic', 'Net MFI', ...names];

function native(jobs) {
  const seconds = [];
  for (let run = 0; run < runs; run += 1) {
    rmSync(path.join(exports, 'study'), { recursive: true, force: true });
    const started = process.hrtime.bigint();
    const result = spawnSync(path.resolve(build, 'src', 'luminex-prep-study'), [...(jobs ? ['-j', String(jobs)] : []),
      ...args], { cwd: exports, stdio: 'ignore' });
    seconds.push(Number(process.hrtime.bigint() - started) / 1e9);
    if (result.status !== 0 && result.status !== 2) throw new Error(`native study ended with ${result.status}`);
  }
  rmSync(path.join(exports, 'study'), { recursive: true, force: true });
  return median(seconds);
}
const nativeOne = native(1);
const nativeAll = native(0);

const browser = await launchBrowser(mkdtempSync(path.join(data, 'profile-')));
const shown = [];
const inWorker = [];
let files = 0;
for (let run = 0; run < runs; run += 1) {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(path.resolve(page)).href);
  await (await tab.$('#study-files')).uploadFile(...names.map((name) => path.join(exports, name)));
  await tab.type('#study-statistic', 'Net MFI');
  const started = process.hrtime.bigint();
  await tab.click('#study-run');
  await tab.waitForSelector('body[data-study="done"]', { timeout: 3600000 });
  shown.push(Number(process.hrtime.bigint() - started) / 1e9);
  const outcome = await tab.$eval('#study-outcome', (at) => at.textContent);
  inWorker.push(Number(/\(([\d.]+) s\)$/.exec(outcome)?.[1]));
  files = await tab.$$eval('#study-file-list button.file', (buttons) => buttons.length);
  await tab.close();
}
await browser.close();
rmSync(data, { recursive: true, force: true });

console.log(`${plates} plates (${files} files offered), median of ${runs}:`);
console.log(`  native, one plate at a time   ${nativeOne.toFixed(2)} s`);
console.log(`  native, one plate per core    ${nativeAll.toFixed(2)} s`);
console.log(`  page, click to study shown    ${median(shown).toFixed(2)} s (the study in the worker ${
  median(inWorker).toFixed(2)} s)`);
