// Reading the tab-separated tables the programs write, and writing the small
// files a person gives the importer (a roles file, a concentrations file),
// for the page's tables. The programs themselves do every check: these only
// lay the files out for a person to read and edit.

export const lineList = (text) => text.split(/\r?\n/);

// The tables of a prepared file: each run of lines that begins with a line
// whose first field is "ID", up to the next blank line, as rows of fields.
export function idTables(text) {
  const tables = [];
  let current = null;
  for (const line of lineList(text)) {
    if (line === '') {
      current = null;
    } else if (current) {
      current.push(line.split('\t'));
    } else if (line.startsWith('ID\t') || line === 'ID') {
      current = [line.split('\t')];
      tables.push(current);
    }
  }
  return tables;
}

// What an ID means to the programs, as the module says by the character it
// begins with (setIdRoles, before any table is shown); 'other' for an ID
// the module was not asked about.
let idRoles = {};
export function setIdRoles(roles) {
  idRoles = roles;
}
export const roleOf = (id) => idRoles[id[0]] ?? 'other';
// The letters the page suggests for a role's next ID, as the instrument's
// default names give them; the importer checks what a person chooses.
export const ROLE_LETTERS = { standard: 'S', control: 'C', background: 'B', target: 'X' };

// The samples of an FI file: table 1's rows (ID, name, description) with the
// wells table 2 gives each name, in table 1's order; and the analytes.
export function readSamples(fiText) {
  const [first, second] = idTables(fiText);
  if (!first) return { analytes: [], samples: [] };
  const wells = new Map();
  for (const row of (second ?? []).slice(1)) {
    const name = row[1] ?? '';
    if (!wells.has(name)) wells.set(name, []);
    wells.get(name).push({ id: row[0], well: row[2] ?? '' });
  }
  const samples = first.slice(1).map((row) => ({
    id: row[0], name: row[1] ?? '', description: row[2] ?? '', wells: wells.get(row[1] ?? '') ?? [],
  }));
  return { analytes: first[0].slice(3), samples };
}

// Every well of an FI file's table 2: its ID, name and well.
export function readWells(fiText) {
  const second = idTables(fiText)[1] ?? [];
  return second.slice(1).map((row) => ({ id: row[0], name: row[1] ?? '', well: row[2] ?? '' }));
}

// The expected concentrations of an expected-concentration file: by ID, by
// analyte, the cell's text.
export function readExpected(expText) {
  const [first] = idTables(expText);
  const byId = new Map();
  if (!first) return byId;
  const analytes = first[0].slice(3);
  for (const row of first.slice(1)) {
    if (row[0] === 'units') continue;
    byId.set(row[0], new Map(analytes.map((analyte, index) => [analyte, row[3 + index] ?? ''])));
  }
  return byId;
}

// A field as a tab-separated file written for the importer's reader holds it:
// quoted when it holds a quote, a tab or a line break.
const field = (text) => (/["\t\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);

// A roles file: each name with its ID, one per line.
export const rolesFileText = (entries) => entries.map(({ name, id }) => `${field(name)}\t${field(id)}\r\n`).join('');

// A concentrations file: the header row, then one row per standard ID.
export function concentrationsFileText(analytes, rows) {
  const header = ['ID', ...analytes].map(field).join('\t');
  return [header, ...rows.map(({ id, cells }) => [id, ...analytes.map((a) => cells.get(a) ?? '')].map(field).join('\t'))]
    .map((line) => `${line}\r\n`).join('');
}

// Splits a delimited text into rows of fields: tabs, or else semicolons or
// commas as its first line has them; quotes as a spreadsheet writes them.
export function splitDelimited(text) {
  const firstLine = text.slice(0, text.search(/\r?\n|$/));
  const separator = firstLine.includes('\t') ? '\t' : firstLine.includes(';') ? ';' : firstLine.includes(',') ? ',' : '\t';
  const rows = [];
  let row = [];
  let cell = '';
  let quoted = false;
  for (let at = 0; at < text.length; at += 1) {
    const c = text[at];
    if (quoted) {
      if (c === '"' && text[at + 1] === '"') {
        cell += '"';
        at += 1;
      } else if (c === '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c === '"' && cell === '') {
      quoted = true;
    } else if (c === separator) {
      row.push(cell);
      cell = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[at + 1] === '\n') at += 1;
      row.push(cell);
      rows.push(row);
      row = [];
      cell = '';
    } else {
      cell += c;
    }
  }
  if (cell !== '' || row.length > 0) {
    row.push(cell);
    rows.push(row);
  }
  return rows;
}

// A standard's level, for ordering S1, S2, …, S10.
export function levelOf(id) {
  const match = /^[Ss](\d+)$/.exec(id);
  return match ? Number(match[1]) : Number.POSITIVE_INFINITY;
}

// A table with a header line: rows as objects by column name. With
// `firstField`, only the rows whose first field is that: a plate's tables
// are tens of thousands of rows, and one analyte's are a fiftieth of them.
const FIELDS = Symbol('fields');
export function readHeaded(text, firstField) {
  let all = lineList(text).filter((line) => line !== '');
  if (all.length === 0) return { columns: [], rows: [] };
  if (firstField !== undefined) {
    const prefix = `${firstField}\t`;
    all = [all[0], ...all.slice(1).filter((line) => line.startsWith(prefix) || line === firstField)];
  }
  const columns = all[0].split('\t');
  // A plate's concentrations are tens of thousands of rows: each row keeps
  // its fields as split, and reads a column through its table's prototype.
  class Row {
    constructor(fields) {
      this[FIELDS] = fields;
    }
  }
  columns.forEach((column, index) => {
    Object.defineProperty(Row.prototype, column, { get() { return this[FIELDS][index] ?? ''; } });
  });
  const rows = new Array(all.length - 1);
  for (let r = 1; r < all.length; r += 1) rows[r - 1] = new Row(all[r].split('\t'));
  return { columns, rows };
}

// The roles lines the importer's summary suggests when no sample is a
// standard: the lines of a name, a tab and an ID that follow its sentence
// ending in a colon, as a roles file would hold them.
export function suggestedRoles(summaryLines) {
  const start = summaryLines.findIndex((line) => line.startsWith('No sample is a standard.') && line.endsWith(':'));
  if (start < 0) return [];
  const entries = [];
  for (const line of summaryLines.slice(start + 1)) {
    const fields = line.split('\t');
    if (fields.length !== 2 || fields[0] === '' || fields[1] === '') break;
    entries.push({ name: fields[0], id: fields[1] });
  }
  return entries;
}
