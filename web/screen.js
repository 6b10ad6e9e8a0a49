// The screen canvas: the program's picture scaled sharp at any size, the pegs' marks (while
// they are on) and our arrow cursor in overlays above it, a magnifier under a finger, and the
// pointer's events, queued for the host (web_host.cpp reads them).
//
// Depends on: the elements of index.html; a browser with the canvas, Pointer Events and
// ResizeObserver. Cannot: move the real pointer.
const BUTTONS = 7; // left 1, right 2, middle 4: the page's numbering is the driver's

// The kinds of event the host reads (web_host.cpp: kPointer, kReleaseAll, kContact).
export const POINTER = 1;
export const RELEASE_ALL = 2;
export const CONTACT = 3; // a touch or pen coming down: the pointer is where it lands

// A finger's press reaches the program when it is lifted, and its release this long after,
// so that a push button shows its press.
const TAP_HOLD_MS = 120;
const MAGNIFIER = { size: 132, zoom: 3, gap: 36 }; // CSS pixels; how much larger

// The picture's place in a width x height area, in whole device pixels, by the program's own
// rule (platform/picture_rect.h), which the module answers.
function pictureRect(module, width, height) {
  const answer = module._kelvora_picture_rect(width, height) / 4;
  if (answer === 0) throw new Error('no memory for the picture rectangle');
  const [x, y, w, h] = module.HEAP32.subarray(answer, answer + 4);
  module._free(answer * 4);
  return { x, y, w, h };
}

// The whole factor the picture is enlarged by before the browser smooths it to `scale`:
// whole scales are exact; above 2 the largest whole factor that fits leaves little to smooth;
// below 2 the next whole factor is smoothed down, which stays sharper than smoothing 1 up.
export function prescale(scale) {
  return Math.max(1, scale < 2 ? Math.ceil(scale - 1e-9) : Math.floor(scale + 1e-9));
}

export class Screen {
  constructor(doc, stage, box, input) {
    this.doc = doc;
    this.stage = stage;
    this.box = box;
    this.input = input;
    this.display = doc.getElementById('display');
    this.canvas = doc.getElementById('screen');
    this.cursor = doc.getElementById('cursor');
    this.marks = doc.getElementById('marks');
    // The pegs' marks, drawn at the overlay's own resolution.
    this.marksShown = { on: false, pegs: [], drawn: false };
    this.magnifier = doc.getElementById('magnifier');
    this.frame = doc.createElement('canvas');
    this.width = 640; // the screen's size, as the program opened it
    this.height = 480;
    this.scale = { x: 1, y: 1 }; // CSS pixels a screen pixel
    // held: the buttons reported down; lost: those let go by a lost pointer while still down,
    // which count again only once they have come up. touched: a finger was last; the arrow
    // hides until the mouse moves.
    this.pointer = { visible: false, x: 0, y: 0, inside: true, held: 0, lost: 0, touched: false };
    this.finger = null; // the finger that is down: { id, clientX, clientY }
    this.tapHeld = null; // a lifted finger's press until its release: { release, timer }
    this.drawPending = false;
    this.dirty = null; // the screen pixels the canvas has yet to show: { x0, y0, x1, y1 }
    this.module = null; // a loaded instance of the program, which lays the picture out
    this.onTouch = () => {};
    new ResizeObserver(() => this.layout()).observe(stage);
    this.listen();
  }

  // Graphics start: the pointer starts afresh, the arrow is the program's, and so are the
  // marks' shapes (platform/peg_marks.h, mark_shape_table).
  open(width, height, arrow, shapes) {
    Object.assign(this.pointer, { held: 0, lost: 0 });
    this.finger = null;
    if (this.tapHeld) clearTimeout(this.tapHeld.timer);
    this.tapHeld = null;
    this.arrow = arrow;
    this.shapes = [];
    for (let i = 0; i < shapes.length;) {
      const shape = { white: shapes[i++], polygons: [] };
      for (let p = shapes[i++]; p > 0; p--) {
        const n = 2 * shapes[i++];
        shape.polygons.push(shapes.slice(i, (i += n)));
      }
      this.shapes.push(shape);
    }
    this.resize(width, height);
    return this.canvas.getContext('2d') !== null && this.frame.getContext('2d') !== null;
  }

  // The screen the program shows next, the text screen or graphics, at its size.
  resize(width, height) {
    this.width = width;
    this.height = height;
    Object.assign(this.frame, { width, height });
    this.display.hidden = false;
    this.layout();
  }

  close() {
    this.display.hidden = true;
    this.finger = null;
    this.magnifier.hidden = true;
  }

  // The pixels of the picture that changed, a width x height rectangle at x, y, and the pegs
  // the whole picture shows: x, y, radius and colour number, four numbers each.
  showPicture(bytes, x, y, width, height, pegs) {
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    this.frame.getContext('2d').putImageData(new ImageData(pixels, width, height), x, y);
    this.marksShown.pegs = pegs;
    if (this.marksShown.on) this.marksShown.drawn = false;
    this.redraw(x, y, x + width, y + height);
  }

  setMarks(on) {
    Object.assign(this.marksShown, { on, drawn: false });
    this.requestDraw();
  }

  // The canvas shows these screen pixels afresh at the next animation frame.
  redraw(x0, y0, x1, y1) {
    const d = this.dirty ?? { x0, y0, x1, y1 };
    this.dirty = {
      x0: Math.min(d.x0, x0),
      y0: Math.min(d.y0, y0),
      x1: Math.max(d.x1, x1),
      y1: Math.max(d.y1, y1),
    };
    this.requestDraw();
  }

  showCursor(visible, x, y) {
    Object.assign(this.pointer, { visible, x, y });
    this.requestDraw();
  }

  // The canvas is drawn once per animation frame, however often the program presents.
  requestDraw() {
    if (this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.draw();
    });
  }

  // Only the pixels that changed, enlarged by the canvas's whole factors; the cursor and the
  // magnifier lie above the canvas.
  draw() {
    if (this.dirty) {
      const { x0, y0, x1, y1 } = this.dirty;
      const [mx, my] = [this.canvas.width / this.width, this.canvas.height / this.height];
      const context = this.canvas.getContext('2d');
      context.imageSmoothingEnabled = false;
      context.drawImage(this.frame, x0, y0, x1 - x0, y1 - y0, x0 * mx, y0 * my,
        (x1 - x0) * mx, (y1 - y0) * my);
      this.dirty = null;
    }
    if (!this.marksShown.drawn) this.drawMarks();
    const { visible, x, y, inside, touched } = this.pointer;
    this.cursor.hidden = !(visible && inside && !touched);
    this.cursor.style.transform = `translate(${x * this.scale.x}px, ${y * this.scale.y}px)`;
    this.drawMagnifier();
  }

  // Each peg's mark: its colour's shape, whose points are in hundredths of its radius.
  drawMarks() {
    const { on, pegs } = this.marksShown;
    const { width, height } = this.marks;
    const context = this.marks.getContext('2d');
    this.marksShown.drawn = true;
    this.marks.hidden = !on;
    context.resetTransform();
    context.clearRect(0, 0, width, height);
    context.scale(width / this.width, height / this.height);
    for (let i = 0; on && i < pegs.length; i += 4, context.fill('evenodd')) {
      const [x, y, r, color] = [pegs[i] + 0.5, pegs[i + 1] + 0.5, pegs[i + 2] / 100, pegs[i + 3]];
      const { white, polygons } = this.shapes[color & 255];
      context.fillStyle = white ? '#fff' : '#000';
      context.beginPath();
      for (const points of polygons) {
        for (let k = 0; k < points.length; k += 2) {
          context[k ? 'lineTo' : 'moveTo'](x + points[k] * r, y + points[k + 1] * r);
        }
      }
    }
  }

  // Fits the box into the stage, on whole device pixels of the page, and sizes the canvases
  // for the whole factors the picture is enlarged by before the browser smooths it.
  layout() {
    if (!this.module) return; // nothing to show before the program has loaded
    const ratio = window.devicePixelRatio || 1;
    const area = this.stage.getBoundingClientRect();
    const [width, height] = [area.width, area.height].map((n) => Math.round(n * ratio));
    const rect = pictureRect(this.module, width, height);
    const snap = (start, offset) => (Math.round(start * ratio) + offset) / ratio - start;
    Object.assign(this.box.style, {
      left: `${snap(area.left, rect.x)}px`,
      top: `${snap(area.top, rect.y)}px`,
      width: `${rect.w / ratio}px`,
      height: `${rect.h / ratio}px`,
    });
    const mx = prescale(rect.w / this.width);
    const my = prescale(rect.h / this.height);
    this.scale = { x: rect.w / ratio / this.width, y: rect.h / ratio / this.height };
    if (this.canvas.width !== this.width * mx || this.canvas.height !== this.height * my) {
      this.canvas.width = this.width * mx;
      this.canvas.height = this.height * my;
    }
    if (this.marks.width !== rect.w || this.marks.height !== rect.h) {
      Object.assign(this.marks, { width: rect.w, height: rect.h });
      this.marksShown.drawn = false;
    }
    if (this.arrow) this.drawArrow(mx, my);
    this.dirty = { x0: 0, y0: 0, x1: this.width, y1: this.height };
    this.draw();
  }

  // The arrow enlarged by the same whole factors as the picture, and smoothed with it.
  drawArrow(mx, my) {
    const { width, height } = this.arrow;
    this.arrowImage = this.doc.createElement('canvas');
    Object.assign(this.arrowImage, { width, height });
    this.arrowImage.getContext('2d').putImageData(this.arrow, 0, 0);
    Object.assign(this.cursor, { width: width * mx, height: height * my });
    const context = this.cursor.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(this.arrowImage, 0, 0, width * mx, height * my);
    this.cursor.style.width = `${width * this.scale.x}px`;
    this.cursor.style.height = `${height * this.scale.y}px`;
  }

  // The picture around the finger, enlarged, with the arrow's tip on the finger's point; above
  // the finger, or beside it where there is no room above.
  drawMagnifier() {
    const finger = this.finger;
    this.magnifier.hidden = finger === null;
    if (finger === null) return;
    const { size, zoom, gap } = MAGNIFIER;
    const ratio = window.devicePixelRatio || 1;
    const stage = this.stage.getBoundingClientRect();
    const [fx, fy] = [finger.clientX - stage.left, finger.clientY - stage.top];
    let left = fx - size / 2;
    let top = fy - gap - size;
    if (top < 0) {
      top = fy - size / 2;
      left = fx + gap + size <= stage.width ? fx + gap : fx - gap - size;
    }
    left = Math.min(Math.max(0, left), stage.width - size);
    top = Math.min(Math.max(0, top), stage.height - size);
    Object.assign(this.magnifier.style, { left: `${left}px`, top: `${top}px` });
    const pixels = Math.round(size * ratio);
    if (this.magnifier.width !== pixels) {
      Object.assign(this.magnifier, { width: pixels, height: pixels });
    }

    const { x, y } = this.toScreen(finger);
    // Device pixels a screen pixel inside the magnifier.
    const kx = this.scale.x * zoom * ratio;
    const ky = this.scale.y * zoom * ratio;
    const context = this.magnifier.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.fillStyle = '#000';
    context.fillRect(0, 0, pixels, pixels);
    const [cx, cy] = [pixels / 2, pixels / 2];
    context.drawImage(this.frame, cx - (x + 0.5) * kx, cy - (y + 0.5) * ky,
      this.frame.width * kx, this.frame.height * ky);
    if (this.marksShown.on) {
      context.imageSmoothingEnabled = true;
      context.drawImage(this.marks, cx - (x + 0.5) * kx, cy - (y + 0.5) * ky,
        this.frame.width * kx, this.frame.height * ky);
      context.imageSmoothingEnabled = false;
    }
    if (this.arrowImage) {
      const { width, height } = this.arrowImage;
      context.drawImage(this.arrowImage, cx - 0.5 * kx, cy - 0.5 * ky, width * kx, height * ky);
    }
  }

  // A point of the page in screen pixels.
  toScreen(event) {
    const r = this.canvas.getBoundingClientRect();
    const clamp = (v, n) => Math.min(n - 1, Math.max(0, Math.floor(v)));
    return {
      x: clamp(((event.clientX - r.left) * this.width) / r.width, this.width),
      y: clamp(((event.clientY - r.top) * this.height) / r.height, this.height),
    };
  }

  // A finger shows the magnifier while it is down and acts where it is lifted: a press there,
  // and its release a little later. A cancelled touch does nothing.
  fingerDown(event) {
    this.finger = { id: event.pointerId, clientX: event.clientX, clientY: event.clientY };
    this.pointer.touched = true;
    this.onTouch();
    this.requestDraw();
  }

  fingerMoved(event) {
    if (this.finger?.id !== event.pointerId) return;
    Object.assign(this.finger, { clientX: event.clientX, clientY: event.clientY });
    this.requestDraw();
  }

  fingerUp(event, lifted) {
    if (this.finger?.id !== event.pointerId) return;
    this.finger = null;
    this.requestDraw();
    if (!lifted) return;
    this.releaseTap(); // a tap still held lets go before the next comes down
    const at = this.toScreen(event);
    this.input.push({ kind: CONTACT, ...at, buttons: 1 });
    const release = () => {
      clearTimeout(this.tapHeld.timer);
      this.tapHeld = null;
      this.input.push({ kind: POINTER, ...at, buttons: 0 });
    };
    this.tapHeld = { release, timer: setTimeout(release, TAP_HOLD_MS) };
  }

  releaseTap() {
    this.tapHeld?.release();
  }

  // Mouse and pen press where they are; a finger as above. The handlers only queue.
  listen() {
    const d = this.display;
    const isFinger = (event) => event.pointerType === 'touch';
    const report = (event, kind = POINTER) => {
      if (!event.isPrimary) return;
      const down = event.buttons & BUTTONS;
      this.pointer.lost &= down;
      this.pointer.held = down & ~this.pointer.lost;
      this.input.push({ kind, ...this.toScreen(event), buttons: this.pointer.held });
    };
    const releaseAll = () => {
      if (this.pointer.held === 0) return;
      this.pointer.lost |= this.pointer.held;
      this.pointer.held = 0;
      this.input.push({ kind: RELEASE_ALL, x: 0, y: 0, buttons: 0 });
    };
    const enter = (inside) => (event) => {
      if (event.pointerType !== 'mouse' && !inside) return;
      this.pointer.inside = inside;
      this.requestDraw();
    };
    d.addEventListener('pointerdown', (event) => {
      if (event.isPrimary) d.setPointerCapture(event.pointerId);
      event.preventDefault();
      if (!event.isPrimary) return;
      if (isFinger(event)) this.fingerDown(event);
      else report(event, event.pointerType === 'mouse' ? POINTER : CONTACT);
    });
    d.addEventListener('pointermove', (event) => {
      if (isFinger(event)) {
        this.fingerMoved(event);
        return;
      }
      if (event.pointerType === 'mouse' && this.pointer.touched) {
        this.pointer.touched = false;
        this.requestDraw();
      }
      report(event);
    });
    d.addEventListener('pointerup', (event) => {
      if (isFinger(event)) this.fingerUp(event, true);
      else report(event);
    });
    d.addEventListener('pointercancel', (event) => {
      if (isFinger(event)) this.fingerUp(event, false);
      else releaseAll();
    });
    d.addEventListener('lostpointercapture', (event) => {
      if (!isFinger(event)) releaseAll();
    });
    d.addEventListener('pointerenter', enter(true));
    d.addEventListener('pointerleave', enter(false));
    // A right press is the program's right button, not a menu.
    d.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('blur', releaseAll);
  }
}
