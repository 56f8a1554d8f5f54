// A place to drop files, with its file input: `take(files)` gets the files
// chosen or dropped. The drop is kept from the page's zones around it, so
// that a file dropped here is taken here only.
export function wireDropZone(input, zone, take) {
  input.addEventListener('change', () => {
    take([...input.files]);
    // Choosing the same file again is a change too.
    input.value = '';
  });
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();
    zone.classList.remove('dragging');
    take([...event.dataTransfer.files]);
  });
}
