// What the program says of the graphics screen, for a screen reader (web_host.cpp: say,
// show_board): each sentence once, in a polite live region, and the board's rated lines as a
// table for browse mode. The text screen's lines are the console mirror's, never said here.
const KEPT = 20; // sentences

export class Narration {
  constructor(doc) {
    this.doc = doc;
    this.region = doc.getElementById('said');
    this.board = doc.getElementById('board');
    this.on = true;
  }

  // Off, the sentences go unsaid (F3); the board stays.
  speak(on) {
    this.on = on;
    if (!on) this.region.replaceChildren();
  }

  // A paragraph a sentence, added after the ones before: a screen reader announces each added
  // paragraph once. Only the last few stay, more than the program says between two renderings
  // of the page, so none goes before the screen reader has seen it.
  say(text) {
    if (!this.on) return;
    const paragraph = this.doc.createElement('p');
    paragraph.textContent = text;
    this.region.append(paragraph);
    if (this.region.childElementCount > KEPT) this.region.firstElementChild.remove();
  }

  // A row a line: its number, guess and rating parted by tabs. No rated line, no table.
  showBoard(text) {
    const body = this.board.tBodies[0];
    body.replaceChildren();
    for (const line of text.split('\n').filter(Boolean)) {
      const row = body.insertRow();
      for (const field of line.split('\t')) row.insertCell().textContent = field;
    }
    this.board.hidden = body.rows.length === 0;
  }

  clear() {
    this.region.replaceChildren();
    this.showBoard('');
  }
}
