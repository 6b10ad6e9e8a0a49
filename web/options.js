// The program's options as the page keeps them: the words of `?args=` in the address, what the
// program makes of them (asked of the module: shell/options.cpp, options_in_use), the words
// worth keeping, and the options form's edits, each of one option's words only.

// The words of ?args=-h20%20-v6: decoded as a query value (a plus is a blank, a literal plus
// is %2B) and split on blanks.
export function programArguments(search) {
  return splitWords(new URLSearchParams(search).get('args') ?? '');
}

export function splitWords(text) {
  return text.split(/\s+/).filter((word) => word !== '');
}

// Characters kept, in all, of the words the game does not read (the host's own --words, say).
export const OTHER_WORDS_KEPT = 2000;

const letterOf = (word) => (word.startsWith('-') ? word[1] : undefined);

// What the program makes of the words: { numbers: [{ letter, low, high, default, value, word }],
// switches: [{ letter, word }] }, `word` the index of the word it reads, -1 for none.
export function optionsInUse(module, words) {
  const line = module.allocateUTF8(words.join('\n'));
  const answer = module._kelvora_options_in_use(line) / 4;
  module._free(line);
  if (answer === 0) throw new Error('no memory for the options');
  const report = { numbers: [], switches: [] };
  const count = module.HEAP32[answer];
  for (let at = answer + 1; at < answer + 1 + 7 * count; at += 7) {
    const [code, number, low, high, initial, value, word] = module.HEAP32.subarray(at, at + 7);
    const letter = String.fromCharCode(code);
    if (number) report.numbers.push({ letter, low, high, default: initial, value, word });
    else report.switches.push({ letter, word });
  }
  module._free(answer * 4);
  return report;
}

// The words to keep for `words`, with `report` what the program makes of them: each word the
// program reads as what it reads it as (-h999 as -h30), the other words once each up to
// OTHER_WORDS_KEPT characters in all, and nothing of the words it passes over for an earlier
// one. `readAs` lists the words read as another, `dropped` the words left out.
export function usableWords(words, report) {
  const read = new Map();
  for (const { letter, value, word } of report.numbers) read.set(word, `-${letter}${value}`);
  for (const { letter, word } of report.switches) read.set(word, `-${letter}`);
  const letters = new Set([...report.numbers, ...report.switches].map((o) => o.letter));
  const result = { words: [], readAs: [], dropped: [] };
  const others = new Set();
  let room = OTHER_WORDS_KEPT;
  words.forEach((word, i) => {
    if (read.has(i)) {
      result.words.push(read.get(i));
      if (read.get(i) !== word) result.readAs.push([word, read.get(i)]);
    } else if (letters.has(letterOf(word)) || others.has(word) || word.length > room) {
      result.dropped.push(word);
    } else {
      others.add(word);
      room -= word.length + 1;
      result.words.push(word);
    }
  });
  return result;
}

// The words with one option changed: `value` a number (as text, '' for none) or a switch's
// state. The option's first word is replaced in place, its other words go; every other word
// stays as it stands.
export function withOption(words, letter, value) {
  const none = value === false || value === '';
  const word = value === true ? `-${letter}` : none ? null : `-${letter}${value}`;
  const result = [];
  let placed = false;
  for (const w of words) {
    if (letterOf(w) !== letter) result.push(w);
    else if (!placed && word !== null) {
      result.push(word);
      placed = true;
    } else placed = true;
  }
  if (word !== null && !placed) result.push(word);
  return result;
}

// The address's query part for the words: empty when there are none.
export function searchFor(words) {
  return words.length ? `?${new URLSearchParams({ args: words.join(' ') })}` : '';
}
