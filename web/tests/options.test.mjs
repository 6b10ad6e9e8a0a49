// The options as the page keeps them, without a browser: the words kept for what the program
// makes of them (a report of the shape the module answers with, made by hand), and the words
// after one field of the form changes.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  OTHER_WORDS_KEPT,
  programArguments,
  searchFor,
  usableWords,
  withOption,
} from '../options.js';

const words = (text) => text.split(' ').filter((w) => w !== '');

describe('the words kept are those the game reads, as it reads them, and a few others', () => {
  // The program reads -h (as `value`) from word `h`, -m from word `m`; -1: none.
  const report = (h, value, m = -1) => ({
    numbers: [
      { letter: 'h', low: 8, high: 30, default: 12, value: h < 0 ? 12 : value, word: h },
      { letter: 'v', low: 3, high: 8, default: 5, value: 5, word: -1 },
    ],
    switches: [{ letter: 'm', word: m }],
  });
  const cases = [
    ['-h20 -m', report(0, 20, 1), '-h20 -m', [], []],
    ['-h999 -mx', report(0, 30, 1), '-h30 -m', [['-h999', '-h30'], ['-mx', '-m']], []],
    ['foo -h9 -h20 -v', report(1, 9), 'foo -h9', [], ['-h20', '-v']],
    ['-zz -zz --speech -zz', report(-1), '-zz --speech', [], ['-zz', '-zz']],
  ];
  for (const [text, answer, kept, readAs, dropped] of cases) {
    test(text, () => {
      assert.deepEqual(usableWords(words(text), answer), {
        words: words(kept),
        readAs,
        dropped,
      });
    });
  }
  test(`the others up to ${OTHER_WORDS_KEPT} characters in all`, () => {
    const others = Array.from({ length: 300 }, (_, i) => `-x${String(i).padStart(7, '0')}`);
    const { words: kept, dropped } = usableWords(others, report(-1));
    assert.equal(kept.join(' ').length, 200 * 10 - 1);
    assert.deepEqual([...kept, ...dropped], others);
  });
});

describe('a change edits only its own option', () => {
  const start = '-x -h20 foo -m -h9';
  const cases = [
    ['c', '4', '-x -h20 foo -m -h9 -c4'],
    ['h', '25', '-x -h25 foo -m'],
    ['h', '', '-x foo -m'],
    ['m', false, '-x -h20 foo -h9'],
    ['m', true, start],
    ['a', true, '-x -h20 foo -m -h9 -a'],
    ['e', false, start],
  ];
  for (const [letter, value, result] of cases) {
    test(`${letter} := ${JSON.stringify(value)}`, () => {
      assert.deepEqual(withOption(words(start), letter, value), words(result));
    });
  }
});

test('the address and the words go both ways', () => {
  for (const text of ['-h20 -v6 -m', '-h+9', '-c4 -e', '']) {
    assert.deepEqual(programArguments(searchFor(words(text))), words(text));
  }
  assert.equal(searchFor([]), '');
  assert.deepEqual(programArguments('?args=%20-h%2B9++-e'), ['-h+9', '-e']);
});
