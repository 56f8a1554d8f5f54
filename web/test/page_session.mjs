// What the page's browser tests share: the page opened in a tab of its own
// that saves downloads into a new folder, and checked as the tab closes for
// any load beyond the page, any uncaught error and any breach of its policy.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pagePath = path.resolve(process.env.LUMINEX_PREP_PAGE ?? path.join(repository, 'build-web/web/luminex-prep.html'));
export const pageUrl = pathToFileURL(pagePath).href;
// The native programs the page's files are compared with.
export const converter = path.resolve(process.env.LUMINEX_PREP_NATIVE ?? path.join(repository, 'build/src/luminex-prep'));

// Headless Chromium ($CHROMIUM, else /usr/bin/chromium) with its profile in
// a new folder under `scratch`.
export function launchBrowser(scratch) {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args: flags,
    userDataDir: mkdtempSync(path.join(scratch, 'profile-')),
  });
}

// The bytes the browser saved as `file`, once it is whole; throws after
// `tries` looks 50 ms apart.
export async function downloaded(file, tries) {
  for (let tried = 0; tried < tries; tried += 1) {
    if (existsSync(file) && !existsSync(`${file}.crdownload`)) return readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download of ${file}`);
}

// Opens the page in a new tab of `browser`, its downloads going to a new
// folder under `scratch`. `finish()` checks the tab and closes it.
export async function openCheckedPage(browser, scratch) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // Anything the page's policy stops is a fault of the page.
  await page.evaluateOnNewDocument(() => {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
      window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const downloads = mkdtempSync(path.join(scratch, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(pageUrl);
  const finish = async () => {
    // The page itself and its workers' blobs are the only loads: nothing goes
    // over a network.
    assert.deepEqual(requests.filter((url) => url !== pageUrl && !url.startsWith('blob:')), []);
    assert.deepEqual(errors, []);
    assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
    await page.close();
  };
  return { page, downloads, finish };
}
