// What the page's benchmarks share: the repository's folder, their numeric
// options, the median they report, and the browser they run the page in.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
// The browser driver is web/'s npm package (npm ci there).
const puppeteer = createRequire(path.join(repository, 'web', 'package.json'))('puppeteer-core');

// The number after `name` on the command line, or `fallback`.
export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Headless Chromium ($CHROMIUM, else /usr/bin/chromium) with its profile
// in the folder `profile`, and nothing in the background that would share
// the machine with the page.
export function launchBrowser(profile) {
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args: flags,
    userDataDir: profile });
}
