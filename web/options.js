// The program's options as the page keeps them: the words of `?args=` in the address, and
// the options form, whose fields show those words and whose changes edit only their own.

// The words of ?args=-h20%20-v6: decoded as a query value (a plus is a blank, a literal plus
// is %2B) and split on blanks.
export function programArguments(search) {
  return splitWords(new URLSearchParams(search).get('args') ?? '');
}

export function splitWords(text) {
  return text.split(/\s+/).filter((word) => word !== '');
}

export const NUMBERS = ['h', 'v', 'c'];
export const SWITCHES = ['m', 'a', 'e'];

const letterOf = (word) => (word.startsWith('-') ? word[1] : undefined);

// What the form shows for the words: the number of each numeric option and whether each
// switch is on, as the program reads them (its leftmost occurrence wins). A number the form
// cannot show as one (-hx) leaves its field empty; the word stays as it is.
export function formValues(words) {
  const values = {};
  for (const letter of NUMBERS) {
    const word = words.find((w) => letterOf(w) === letter);
    const number = word && /^[+-]?\d+$/.exec(word.slice(2));
    values[letter] = number ? String(Number(number[0])) : '';
  }
  for (const letter of SWITCHES) values[letter] = words.some((w) => letterOf(w) === letter);
  return values;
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
