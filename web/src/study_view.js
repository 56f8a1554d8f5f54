// What the page shows of a study once it has run: study.html's own content
// (the plates with their verdicts, the Levey-Jennings charts, the map of
// findings, the samples), and every file the study wrote, one by one or as
// study.zip, exactly as written.
import { download, formatSize, zipAndDownload } from './downloads.js';

const REPORT = 'study/study.html';
const ZIP = 'study.zip';
const COMMANDS_FILE = 'luminex-prep-study-commands.txt';

const element = (id) => document.getElementById(id);

let shown = [];

// study.html drawn inside the page: its body and its style, in a shadow
// root of their own, so that neither page's style reaches the other's. The
// report holds no script; a link, were it to hold one, would lead to a file
// beside the page, so links keep their words and lose their targets.
function showReport(bytes) {
  const box = element('study-report');
  const root = box.shadowRoot ?? box.attachShadow({ mode: 'open' });
  if (!bytes) {
    root.replaceChildren();
    box.hidden = true;
    return;
  }
  const report = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'text/html');
  const style = document.createElement('style');
  // The report's rules for its body are for its box here.
  style.textContent = [...report.querySelectorAll('style')].map((rule) => rule.textContent).join('\n')
    .replace(/(^|[}\s,])body(?=[\s,{])/g, '$1.study-body');
  const body = document.createElement('div');
  body.className = 'study-body';
  body.append(...[...report.body.childNodes].map((node) => document.importNode(node, true)));
  for (const link of body.querySelectorAll('[href]')) link.removeAttribute('href');
  root.replaceChildren(style, body);
  box.hidden = false;
}

// The zip is built in a worker of its own, so that the page stays usable.
function downloadAll(workerUrl) {
  const button = element('study-download-all');
  button.disabled = true;
  zipAndDownload(workerUrl, ZIP, shown, {
    progress: element('study-zip-progress'),
    say: (text) => { element('study-zip-note').textContent = text; },
    ended: () => { button.disabled = false; },
  });
}

function fileItem(file) {
  const item = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'file';
  button.textContent = file.name.replace(/^.*\//, '');
  button.title = file.name;
  button.setAttribute('aria-label', `Download ${file.name}, ${formatSize(file.bytes.length)}`);
  button.addEventListener('click', () => download(file.name.replace(/^.*\//, ''), file.bytes));
  const size = document.createElement('span');
  size.className = 'size';
  size.textContent = formatSize(file.bytes.length);
  item.append(button, ' ', size);
  return item;
}

let wired = null;

// Shows the study's files, `files` as the worker handed them back
// ("study/..." names), with `command`, the command line that writes them.
export function showStudy(files, command, workerUrl) {
  const commands = { name: COMMANDS_FILE, bytes: new TextEncoder().encode(`${command}\r\n`) };
  shown = files.length === 0 ? [] : [...files, commands];
  showReport(files.find((file) => file.name === REPORT)?.bytes);
  element('study-take').hidden = files.length === 0;
  element('study-commands').textContent = `${command}\n`;
  element('study-zip-note').textContent = '';
  // The study's own files first, then each plate's behind its name, so
  // that a study of hundreds of plates stays a list to read.
  const plateOf = (file) => /^study\/plates\/([^/]+)\//.exec(file.name)?.[1];
  const plates = new Map();
  for (const file of shown) {
    const plate = plateOf(file);
    if (plate !== undefined) {
      if (!plates.has(plate)) plates.set(plate, []);
      plates.get(plate).push(file);
    }
  }
  const items = shown.filter((file) => plateOf(file) === undefined).map(fileItem);
  const byName = [...plates].sort(([a], [b]) => a.localeCompare(b, 'en', { numeric: true }));
  for (const [plate, inPlate] of byName) {
    const item = document.createElement('li');
    const group = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = `plates/${plate}/ (${inPlate.length} files)`;
    const list = document.createElement('ul');
    list.append(...inPlate.map(fileItem));
    group.append(summary, list);
    item.append(group);
    items.push(item);
  }
  element('study-file-list').replaceChildren(...items);
  if (!wired) {
    wired = () => downloadAll(workerUrl);
    element('study-download-all').addEventListener('click', wired);
  }
}

export function clearStudy() {
  shown = [];
  showReport(null);
  element('study-take').hidden = true;
}
