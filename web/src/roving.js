// One tab stop for a table, a list or the plate map: of its controls only
// one is in the tab order (the last one used, else the first), and the arrow
// keys move between them, by row and by column where `columns` is given.
// Home and End go to the first and the last. In a text field Left and Right
// move the caret and leave the field only from its ends; Up and Down move
// between rows, in a list of choices too (typing a letter, Space or Alt+Down
// still choose from it).

const isText = (item) => item instanceof HTMLInputElement && !['checkbox', 'radio', 'button'].includes(item.type);

// How far `key` moves from `at` among `count` items of `columns` a row
// (0: a list read in one line); null when the key does not move.
function moved(key, at, count, columns) {
  const across = columns || 1;
  const down = columns || 1;
  switch (key) {
    case 'ArrowRight': return columns ? (at % across < across - 1 ? at + 1 : at) : at + 1;
    case 'ArrowLeft': return columns ? (at % across > 0 ? at - 1 : at) : at - 1;
    case 'ArrowDown': return at + down;
    case 'ArrowUp': return at - down;
    case 'Home': return 0;
    case 'End': return count - 1;
    default: return null;
  }
}

// Makes `items` (in reading order, inside `container`) one tab stop. Called
// again after the items are drawn anew, it keeps the place that was used.
export function rove(container, items, { columns = 0, onFocus = null } = {}) {
  const kept = Number(container.dataset.rovingAt ?? 0);
  const current = Math.min(Number.isFinite(kept) ? kept : 0, Math.max(items.length - 1, 0));
  items.forEach((item, index) => {
    item.tabIndex = index === current ? 0 : -1;
    item.dataset.rovingIndex = String(index);
  });
  container.rovingItems = items;
  container.rovingColumns = columns;
  container.rovingFocus = onFocus;
  if (container.dataset.roving) return;
  container.dataset.roving = 'on';
  container.addEventListener('focusin', (event) => {
    const list = container.rovingItems;
    const index = list.indexOf(event.target);
    if (index < 0) return;
    for (const item of list) item.tabIndex = -1;
    event.target.tabIndex = 0;
    container.dataset.rovingAt = String(index);
    container.rovingFocus?.(event.target);
  });
  container.addEventListener('keydown', (event) => {
    const list = container.rovingItems;
    const at = list.indexOf(event.target);
    if (at < 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const item = event.target;
    if (isText(item) && (event.key === 'ArrowLeft' || event.key === 'ArrowRight' || event.key === 'Home'
      || event.key === 'End')) {
      const atStart = item.selectionStart === 0 && item.selectionEnd === 0;
      const atEnd = item.selectionStart === item.value.length && item.selectionEnd === item.value.length;
      if (event.key === 'Home' || event.key === 'End') return;
      if ((event.key === 'ArrowLeft' && !atStart) || (event.key === 'ArrowRight' && !atEnd)) return;
    }
    const to = moved(event.key, at, list.length, container.rovingColumns);
    if (to === null) return;
    event.preventDefault();
    if (to >= 0 && to < list.length && to !== at) list[to].focus();
  });
}
