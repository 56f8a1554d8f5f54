// How the page and the study offer files: a size as a person reads it, and
// a file handed to the browser to save.

export function formatSize(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KiB`;
  if (bytes < 1024 ** 3) return `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
  return `${(bytes / 1024 ** 3).toFixed(2)} GiB`;
}

// Saves `bytes` as `name`. The object URL outlives the click by a minute,
// for browsers that start the download after the click returns.
export function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Packs `files` ([{ name, bytes }]) into the zip `name` in a worker of its
// own made from `workerUrl` (the page's worker, which packs), so that the
// page stays usable, and saves it. `progress` (a <progress>) shows how far
// the packing got; `say(text)` tells where it stands, and `ended()` runs
// once the worker is gone, before the last words. With `counting` the
// bytes packed are told as they go; `orElse` follows the words when the
// worker itself stopped.
export function zipAndDownload(workerUrl, name, files, { progress, say, ended, counting = false, orElse = '' }) {
  progress.hidden = false;
  progress.removeAttribute('value');
  say(`Packing ${files.length} files…`);
  const zipper = new Worker(workerUrl);
  const end = (text) => {
    zipper.terminate();
    progress.hidden = true;
    ended();
    say(text);
  };
  zipper.onmessage = ({ data }) => {
    if (data.type === 'zip-progress') {
      progress.max = data.total || 1;
      progress.value = data.done;
      if (counting) say(`Packing: ${formatSize(data.done)} of ${formatSize(data.total)}`);
    } else if (data.type === 'zipped') {
      end(`${name}: ${files.length} files, ${formatSize(data.bytes.length)}.`);
      download(name, data.bytes);
    } else if (data.type === 'failed') {
      end(`The zip could not be made: ${data.message}. Download the files one by one below.`);
    }
  };
  zipper.onerror = (event) => {
    event.preventDefault();
    end(`The zip could not be made: ${event.message || 'the worker stopped (out of memory?)'}.${orElse}`);
  };
  zipper.postMessage({ type: 'zip', files: files.map((file) => ({ name: file.name, bytes: file.bytes })) });
}
