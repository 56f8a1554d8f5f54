// The command lines a run of the page stands for, as a person types them, and
// the outcome of each step in words.

// An argument as both a POSIX shell and Windows' cmd read it back.
export function shellWord(text) {
  return /^[A-Za-z0-9_./:=+-]+$/.test(text) ? text : `"${text.replaceAll('"', '\\"')}"`;
}
export const commandText = (args) => args.map(shellWord).join(' ');

const PROGRAM_WORDS = { import: 'importer', convert: 'converter', fit: 'fitter' };

// The lines a person must look at: the explanations on standard error, and
// the design's ERROR and WARNING lines of standard output.
export const isProblemLine = (stream, text) => stream === 'err' || /^\*{6,7}(ERROR|WARNING)/.test(text);

// What a person reads first of an explanation: without the program's name.
const explanationText = (text, program) => text.replace(new RegExp(`^${program}: `), '');

// The command line's words for its options, as the page's controls that
// set them: the outcome is read by a person at the page, the console keeps
// the programs' own words.
const PAGE_WORDS = [
  [/import again with --concentrations FILE/g, 'type them into the concentrations table (step 2) and Run again'],
  [/import again with --decimal-comma/g, 'convert it with the command line\'s --decimal-comma'],
  [/--concentrations FILE|--concentrations\b|-c FILE/g, 'the concentrations table (step 2)'],
  [/--roles FILE|--roles\b/g, 'the samples table (step 2)'],
  [/give the dilutions with --layout/g, 'give the dilutions with a layout (step 1)'],
  [/--layout\b/g, 'the layout (step 1)'],
  [/--standards\b/g, '"Standards are named" (step 2)'],
  [/--controls\b/g, '"controls" named (step 2)'],
  [/--backgrounds\b/g, '"backgrounds" named (step 2)'],
  [/--targets\b/g, '"targets" named (step 2)'],
  [/--top-concentration\b/g, '"The top standard\'s concentration" (step 2)'],
  [/--relative-units\b/g, '"relative units" (step 2)'],
  [/(for )?--statistic\b/g, '"Values from the block" (step 2)'],
  [/--model\b/g, '"Model" (step 4)'],
  [/--weights\b/g, '"Weights" (step 4)'],
  [/--recovery\b/g, '"Recovery within" (step 4)'],
];
export const inPageWords = (text) => PAGE_WORDS.reduce((words, [option, control]) => words.replace(option, control), text);

// The longest explanation an outcome repeats: the console below holds it
// whole.
const OUTCOME_CHARACTERS = 240;
const shortened = (text) => (text.length <= OUTCOME_CHARACTERS ? text
  : `${text.slice(0, Math.max(text.lastIndexOf(' ', OUTCOME_CHARACTERS), OUTCOME_CHARACTERS / 2))} …`);

// { kind, words } for a step's status and its console lines.
export function outcomeOf(step, status, lines, programName) {
  const who = PROGRAM_WORDS[step];
  // An explanation says more of what to look at than the design's fixed
  // ERROR and WARNING lines do, and a warning more than a note does.
  const weight = (line) => (line.stream !== 'err' ? 2 : / (warning|error)\b/i.test(line.text) ? 0 : 1);
  const problems = lines.filter((line) => isProblemLine(line.stream, line.text))
    .map((line, index) => ({ line, index })).sort((a, b) => weight(a.line) - weight(b.line) || a.index - b.index)
    .map(({ line }) => line);
  const first = problems[0] ? shortened(inPageWords(explanationText(problems[0].text, programName))) : '';
  const more = problems.length > 1 ? ` (and ${problems.length - 1} more below)` : '';
  switch (status) {
    case 0:
      return problems.length === 0
        ? { kind: 'complete', words: `Done: the ${who} wrote its files and reported nothing.` }
        : { kind: 'notes', words: `Written, with notes below: ${first}${more}` };
    case 2:
      return { kind: 'problems', words: `Written, but a person must look (status 2): ${first || 'see the lines below'}${more}` };
    case 1:
      return { kind: 'usage', words: `The ${who} did not understand its command line (status 1): ${first}` };
    case 255:
      return { kind: 'refused', words: `Refused (status 255): the ${who} wrote nothing. ${first}${more}` };
    default:
      return { kind: 'refused', words: `The ${who} ended with status ${status}. ${first}` };
  }
}
