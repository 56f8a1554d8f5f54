// The fitter on shares of a plate's analytes, each share in a worker of its
// own with its own instance of the programs' module, so that a plate of many
// analytes shows its first curves while the whole fit, whose files the page
// offers, still runs in the page's main worker. A share is the fitter run on
// the same folder and options with the share's analytes named: its rows of
// curves.txt, concentrations.txt and qc.txt are the whole run's rows of those
// analytes, each analyte being fitted and checked on its own.
//
// The workers share no memory: a page opened from a file cannot be
// cross-origin isolated, so the module cannot run threads; each worker is
// given a copy of the folder instead.
//
// The pool also judges the fitter's command line by the fitter's own option
// scanner, off the main worker, which may be busy with a run.

// The tables a share's look is read from, each with a header line.
export const SHARED_TABLES = ['curves.txt', 'concentrations.txt', 'qc.txt'];
// Fewer analytes than this are fitted in one run only: a share would save
// less than it costs to start.
const MANY_ANALYTES = 8;
const LARGEST_POOL = 4;
// A folder larger than this is not copied to the pool: each worker would
// hold a copy and read all of it, which a study of prepared tables cannot
// afford in a browser's memory; its fit runs whole, as on a small plate.
const LARGEST_SHARED_FOLDER = 64 << 20;

// The analytes of a plate cut into `count` shares in their order, the
// first a quarter of an even share, so that the first analyte's share, the
// one a person looks at first, ends first.
export function sharesOf(analytes, count) {
  if (count <= 1) return [analytes];
  const first = Math.max(1, Math.round(analytes.length / (4 * count)));
  const shares = [analytes.slice(0, first)];
  let at = first;
  for (let left = count - 1; left > 0 && at < analytes.length; left -= 1) {
    const size = Math.max(1, Math.floor((analytes.length - at) / left));
    shares.push(analytes.slice(at, at + size));
    at += size;
  }
  return shares;
}

// One table from the shares' tables of one name, in the shares' order: the
// header of the first, then every share's rows. Shares that lack the table
// (refused) add nothing.
export function mergedTable(texts) {
  const present = texts.filter((text) => text !== null && text !== '');
  if (present.length === 0) return '';
  const header = present[0].slice(0, present[0].indexOf('\n') + 1);
  return header + present.map((text) => text.slice(text.indexOf('\n') + 1)).join('');
}

export class SharePool {
  // `workerUrl` is the page's worker; the pool leaves a core each to the
  // main worker and to the page, which draws the first curves while the
  // fit runs on, and takes up to four.
  constructor(workerUrl, cores = navigator.hardwareConcurrency || 2) {
    this.url = workerUrl;
    this.size = Math.max(1, Math.min(LARGEST_POOL, cores - 2));
    this.workers = [];
    this.tag = 0;
    this.usageWaiting = [];
    let warmed = 0;
    // Resolves once every worker has its module made and run once.
    this.ready = new Promise((resolve) => {
      this.warm = () => {
        warmed += 1;
        if (warmed === this.size) resolve(this.size);
      };
    });
    for (let at = 0; at < this.size; at += 1) this.workers.push(this.start(at));
  }

  // A worker with its module made ahead, so that a share starts at once.
  start(at) {
    const worker = new Worker(this.url);
    worker.busy = null;
    worker.onmessage = ({ data }) => this.heard(worker, data);
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      const { busy } = worker;
      this.workers[at] = this.start(at);
      busy?.({ files: [], curvePoints: {} });
      // The scanner's questions go to the last worker: a lost one is
      // answered as taken, and the run itself says the rest.
      if (at === this.size - 1) this.usageWaiting.splice(0).forEach((resolve) => resolve(''));
    };
    worker.postMessage({ type: 'probe' });
    return worker;
  }

  heard(worker, data) {
    if (data.type === 'warmed' && !worker.warmed) {
      worker.warmed = true;
      this.warm();
    } else if (data.type === 'fit-usage') {
      this.usageWaiting.shift()?.(data.said);
    } else if ((data.type === 'done' || data.type === 'failed') && data.tag === worker.tag) {
      const { busy } = worker;
      worker.busy = null;
      busy?.({ files: data.files ?? [], curvePoints: data.curvePoints ?? {} });
    }
  }

  // True when a plate of `analytes` whose folder holds `files` is worth
  // fitting in shares.
  worthSharing(analytes, files) {
    const bytes = files.reduce((sum, file) => sum + file.bytes.length, 0);
    return analytes.length >= MANY_ANALYTES && bytes <= LARGEST_SHARED_FOLDER;
  }

  // Fits `analytes` in shares on a copy each of `files` (the folder, { name,
  // bytes }) with the fitter's `args`; `onShare({ index, analytes, files,
  // curvePoints })` for each share as it ends (files: the share's tables,
  // none when it was refused; curvePoints: its fitted curves' points, as the
  // worker's 'done' has them). A later call leaves the earlier one's shares
  // unheard.
  fit(files, args, analytes, onShare) {
    this.tag += 1;
    const tag = this.tag;
    const shares = sharesOf(analytes, Math.min(this.size, Math.floor(analytes.length / 2)));
    shares.forEach((share, index) => {
      const worker = this.workers[index];
      worker.tag = tag;
      worker.busy = ({ files: made, curvePoints }) => {
        if (tag === this.tag) onShare({ index, analytes: share, files: made, curvePoints });
      };
      const inputs = files.map((file) => ({ name: file.name, bytes: file.bytes.slice().buffer }));
      worker.postMessage({
        type: 'run', tag, inputs, names: [], only: SHARED_TABLES,
        steps: [{ program: 'fit', arguments: [...args, '--no-report', '--', ...share] }],
      }, inputs.map((input) => input.bytes));
    });
    return shares;
  }

  // Forgets the shares under way: their ends go unheard.
  forget() {
    this.tag += 1;
  }

  // What the fitter's option scanner says of `args`: '' when it would fit,
  // else its lines on standard error.
  usage(args) {
    return new Promise((resolve) => {
      this.usageWaiting.push(resolve);
      this.workers[this.workers.length - 1].postMessage({ type: 'fit-usage', arguments: args });
    });
  }
}
