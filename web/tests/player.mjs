// A player on the screen canvas: the moves of a game, each made with a click (or a tap) where
// the rig's dump puts it, and each waiting until the screen shows that the program took it.
import { middleOf } from './support.mjs';

const CYAN = 3;
const PANEL = 8;
const WHITE = 15;

// A dialog as the rig's dump shows it, with a point of its cyan outline to watch for.
function dialogFrom(dump) {
  const { box, buttons, pointer } = dump;
  return {
    rim: [box.left, Math.floor((box.top + box.bottom) / 2)],
    first: middleOf(buttons[0].outline),
    second: buttons[1] && middleOf(buttons[1].outline),
    pointerStart: [pointer.x, pointer.y], // where the program puts the pointer
  };
}

export class Player {
  // `dialogs`: the rig's dumps of the dialogs, by the command button that opens each.
  constructor(screen, dialogs) {
    this.screen = screen;
    this.layout = screen.layout;
    this.dialogs = dialogs;
    this.selected = this.layout.palette[0]; // the colour marked when a game starts
  }

  async startGame() {
    const l = this.layout;
    await this.screen.click(middleOf(l.start_game_button));
    const tip = [l.guess_x[0] - 2 * l.peg_radius, l.line_y[0]]; // the left arrow's tip
    await this.screen.waitForColor(tip, WHITE, 'the marker of line 1');
  }

  // Opens a dialog with a command button, by its name in the dump, and waits until it shows.
  async openDialog(command) {
    const dialog = dialogFrom(this.dialogs[command]);
    await this.screen.click(middleOf(this.layout[command]));
    await this.screen.waitForColor(dialog.rim, CYAN, 'the dialog box');
    return dialog;
  }

  async waitUntilDialogCloses(dialog) {
    await this.screen.waitFor(dialog.rim, (c) => c !== CYAN, 'the dialog closing');
  }

  // "cheat", "I cheat!", and the code as it shows for one second.
  async readSecret() {
    const dialog = await this.openDialog('cheat_button');
    await this.screen.click(dialog.first);
    const points = this.layout.reveal_pegs.map(({ x, y }) => [x, y]);
    await this.screen.waitFor(points[0], (c) => c !== PANEL, 'the code revealed');
    const secret = await this.screen.colors(points);
    await this.screen.waitForColor(points[0], PANEL, 'the code hidden again');
    return secret;
  }

  async pick(color) {
    if (color === this.selected) return;
    const { x, y } = this.layout.palette_discs.find((disc) => disc.color === color);
    await this.screen.click([x, y]);
    // 11 above the centre lies inside the marked disc only (radius 13, else 9).
    await this.screen.waitForColor([x, y - 11], color, `the mark of colour ${color}`);
    this.selected = color;
  }

  async placePegs(line, colors) {
    const l = this.layout;
    for (const [column, color] of colors.entries()) {
      await this.pick(color);
      const hole = [l.guess_x[column], l.line_y[line - 1]];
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
