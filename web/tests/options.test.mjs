// The options as the page keeps them, without a browser: what the form shows for the words
// of the address, and the words after one field of the form changes.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { formValues, programArguments, searchFor, withOption } from '../options.js';

const words = (text) => text.split(' ').filter((w) => w !== '');

describe('the form shows what the program reads', () => {
  const cases = [
    ['', { h: '', v: '', c: '', m: false, a: false, e: false }],
    ['-h20 -v6 -m', { h: '20', v: '6', c: '', m: true, a: false, e: false }],
    // The leftmost of two wins, as in the program; -ex is -e.
    ['-h10 -h20 -ex -c4', { h: '10', v: '', c: '4', m: false, a: false, e: true }],
    // A signed number shows as its value; one the field cannot hold leaves it empty.
    ['-h+9 -v-2 -cx', { h: '9', v: '-2', c: '', m: false, a: false, e: false }],
    // Words the form does not know change nothing it shows.
    ['-x foo -H20 -', { h: '', v: '', c: '', m: false, a: false, e: false }],
  ];
  for (const [text, values] of cases) {
    test(JSON.stringify(text), () => assert.deepEqual(formValues(words(text)), values));
  }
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
