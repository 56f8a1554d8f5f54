// The built page, opened from file:// in headless Chromium: for each case it
// must show the console text, the status and the files of the native
// converter on the same inputs, byte for byte, download them one by one and
// as a zip, and never make a network request.
//
//   LUMINEX_PREP_PAGE=build-web/web/luminex-prep.html \
//   LUMINEX_PREP_NATIVE=build/src/luminex-prep node --test web/test/
//
// LUMINEX_PREP_SCREENSHOT, when set, names a PNG file for a picture of the
// finished page with its chart; CHROMIUM names the browser (default
// /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';
import puppeteer from 'puppeteer-core';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const pagePath = path.resolve(process.env.LUMINEX_PREP_PAGE ?? path.join(repository, 'build-web/web/luminex-prep.html'));
const native = path.resolve(process.env.LUMINEX_PREP_NATIVE ?? path.join(repository, 'build/src/luminex-prep'));
const cases = path.join(repository, 'tests/e2e/cases');

const CASES = [
  { title: 'the example plate', folder: path.join(repository, 'examples'), status: 0 },
  { title: 'headers that differ', folder: path.join(cases, 'header_case_differs/in'), status: 255 },
  { title: 'a run with problems', folder: path.join(cases, 'assembly_wider_wells_skipped/in'), status: 2 },
  { title: 'a UTF-16 input', folder: path.join(cases, 'read_utf16_little_endian_crlf/in'), status: 0 },
];

let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(os.tmpdir(), 'luminex-prep-page-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox on.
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

// The native converter on copies of `inputs`: its console, status and files.
function runNative(folder) {
  const work = mkdtempSync(path.join(scratch, 'native-'));
  for (const name of ['fi.txt', 'exp_conc.txt']) copyFileSync(path.join(folder, name), path.join(work, name));
  let stdout = '';
  let stderr = '';
  let status = 0;
  try {
    // Named as a user types it, as the page names it.
    stdout = execFileSync(native, [], { cwd: work, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], argv0: 'luminex-prep' });
  } catch (failure) {
    ({ stdout, stderr, status } = failure);
  }
  const files = new Map();
  for (const name of readdirSync(work).sort()) {
    if (name !== 'fi.txt' && name !== 'exp_conc.txt') files.set(name, readFileSync(path.join(work, name)));
  }
  return { stdout, stderr, status, files };
}

// Waits until `file` has arrived whole in the download folder.
async function downloaded(file) {
  for (let tries = 0; tries < 200; tries += 1) {
    if (existsSync(file) && !existsSync(`${file}.crdownload`)) return readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download of ${file}`);
}

async function convertInPage(folder) {
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const downloads = mkdtempSync(path.join(scratch, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(pathToFileURL(pagePath).href);
  await (await page.$('#fi-file')).uploadFile(path.join(folder, 'fi.txt'));
  await (await page.$('#exp-file')).uploadFile(path.join(folder, 'exp_conc.txt'));
  await page.click('#convert');
  await page.waitForSelector('#outcome[data-status]', { timeout: 60000 });
  const shown = await page.evaluate(() => {
    const text = (stream) => [...document.querySelectorAll(`#console .line[data-stream="${stream}"]`)]
      .map((line) => line.textContent).join('');
    return {
      stdout: text('out'),
      stderr: text('err'),
      status: Number(document.getElementById('outcome').dataset.status),
      outcome: document.getElementById('outcome').textContent,
      names: [...document.querySelectorAll('#files button.file')].map((button) => button.textContent),
    };
  });
  const files = new Map();
  for (const [index, name] of shown.names.entries()) {
    await page.click(`#files li:nth-child(${index + 1}) button.file`);
    files.set(name, await downloaded(path.join(downloads, name)));
  }
  let zipped = null;
  if (shown.names.length > 0) {
    await page.click('#download-all');
    zipped = unzipSync(new Uint8Array(await downloaded(path.join(downloads, 'luminex-prep-output.zip'))));
  }
  return { page, requests, errors, shown, files, zipped };
}

for (const testCase of CASES) {
  test(`the page converts ${testCase.title} as the command line does`, async () => {
    const expected = runNative(testCase.folder);
    assert.equal(expected.status, testCase.status);
    const { page, requests, errors, shown, files, zipped } = await convertInPage(testCase.folder);
    assert.deepEqual(errors, []);
    assert.equal(shown.stdout, expected.stdout);
    assert.equal(shown.stderr, expected.stderr);
    assert.equal(shown.status, expected.status);
    assert.deepEqual([...files.keys()].sort(), [...expected.files.keys()]);
    for (const [name, bytes] of expected.files) {
      assert.ok(files.get(name).equals(bytes), `${name} differs`);
      if (zipped) assert.ok(Buffer.from(zipped[name]).equals(bytes), `${name} in the zip differs`);
    }
    if (zipped) assert.deepEqual(Object.keys(zipped).sort(), [...expected.files.keys()]);
    // The page itself and its worker's blob are the only loads; nothing
    // goes over a network.
    const page0 = pathToFileURL(pagePath).href;
    assert.deepEqual(requests.filter((url) => url !== page0 && !url.startsWith('blob:')), []);
    if (testCase.status === 0 && testCase.folder.endsWith('examples') && process.env.LUMINEX_PREP_SCREENSHOT) {
      await page.setViewport({ width: 1100, height: 900 });
      await page.screenshot({ path: process.env.LUMINEX_PREP_SCREENSHOT, fullPage: true });
    }
    await page.close();
  });
}

test('the page forbids every connection in its Content-Security-Policy', () => {
  const html = readFileSync(pagePath, 'utf8');
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1] ?? '';
  assert.match(policy, /default-src 'none'/);
  assert.doesNotMatch(policy, /connect-src/);
  assert.doesNotMatch(html, /<script[^>]+src=|<link[^>]+href=/);
});
