// A player on the screen canvas: the moves of a game, each made with a click (or a tap) where
// the rig's layout puts it, and each waiting until the screen shows that the program took it.
// Positions that no layout field names (dialog boxes, the revealed code, palette discs, line
// markers) are the program's fixed ones.
import { middleOf } from './support.mjs';

const CYAN = 3;
const PANEL = 8;
const WHITE = 15;

function lineY(l, line) {
  return l.first_line_y + (line - 1) * l.line_spacing;
}

// A two-button dialog whose box has its top-left corner at x, y.
function dialogAt(x, y) {
  return {
    rim: [x + 2, y + 50], // on the inner rectangle, in cyan
    first: [x + 50, y + 72],
    second: [x + 150, y + 72],
    pointerStart: [x + 165, y + 73], // where the program puts the pointer: the second button
  };
}

export class Player {
  constructor(screen) {
    this.screen = screen;
    this.layout = screen.layout;
    this.selected = this.layout.palette[0]; // the colour marked when a game starts
  }

  async startGame() {
    const l = this.layout;
    await this.screen.click(middleOf(l.start_game_button));
    const tip = [l.first_peg_x - 2 * l.peg_radius, lineY(l, 1)];
    await this.screen.waitForColor(tip, WHITE, 'the marker of line 1');
  }

  // Opens a dialog with a command button and waits until it shows.
  async openDialog(button, x, y) {
    const dialog = dialogAt(x, y);
    await this.screen.click(middleOf(button));
    await this.screen.waitForColor(dialog.rim, CYAN, 'the dialog box');
    return dialog;
  }

  async waitUntilDialogCloses(dialog) {
    await this.screen.waitFor(dialog.rim, (c) => c !== CYAN, 'the dialog closing');
  }

  // "cheat", "I cheat!", and the code as it shows for one second.
  async readSecret() {
    const l = this.layout;
    const dialog = await this.openDialog(l.cheat_button, 300, 100);
    await this.screen.click(dialog.first);
    const y = Math.trunc(l.reveal_y);
    const left = l.panel_center_x - Math.trunc(((l.column_count - 1) * 15) / 2);
    const points = Array.from({ length: l.column_count }, (_, p) => [left + p * 15, y]);
    await this.screen.waitFor(points[0], (c) => c !== PANEL, 'the code revealed');
    const secret = await this.screen.colors(points);
    await this.screen.waitForColor(points[0], PANEL, 'the code hidden again');
    return secret;
  }

  async pick(color) {
    if (color === this.selected) return;
    const l = this.layout;
    const index = l.palette.indexOf(color);
    const x = l.panel_center_x - (l.color_count - 1) * 14 + index * 28;
    const y = Math.trunc(l.palette_y);
    await this.screen.click([x, y]);
    await this.screen.waitForColor([x, y - 11], color, `the mark of colour ${color}`);
    this.selected = color;
  }

  async placePegs(line, colors) {
    const l = this.layout;
    for (const [column, color] of colors.entries()) {
      await this.pick(color);
      const hole = [l.first_peg_x + column * l.peg_spacing, lineY(l, line)];
      await this.screen.click(hole);
      await this.screen.waitForColor(hole, color, `the peg in column ${column}`);
    }
  }

  // "line complete" on a full line; the game goes on at the next line or ends.
  async completeLine() {
    await this.screen.click(middleOf(this.layout.line_complete_button));
  }

  async waitForEndButtons() {
    const exit = this.layout.exit_button;
    await this.screen.waitForColor([exit.right + 2, exit.bottom + 2], CYAN, 'the end buttons');
  }

  async exit() {
    await this.waitForEndButtons();
    await this.screen.click(middleOf(this.layout.exit_button));
  }
}
