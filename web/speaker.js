// The speaker on Web Audio: the square wave, and the clock that places its time-stamped
// changes on the audio clock.

const LEVEL = 0.25; // the square wave's amplitude: about -12 dBFS, as on the other hosts

// Places the speaker's time-stamped changes on the audio clock, each on a whole sample frame.
// An anchor maps a stamp (microseconds on the page's clock) to a frame, so the changes are
// exactly as far apart as their stamps. It is set afresh, `lead` ahead of the audio, when a
// change would land within `margin` of the audio being played or behind it, and after a
// second of silence, so drift between the two clocks never builds up.
export class ToneClock {
  constructor(sampleRate, { lead = 0.04, margin = 0.01 } = {}) {
    this.rate = sampleRate;
    this.leadFrames = Math.round(lead * sampleRate);
    this.marginFrames = Math.round(margin * sampleRate);
    this.anchor = null;
    this.lastFrame = -Infinity;
    this.lastHz = 0;
  }

  // Where the change to `hz` (0: silence) stamped `at` goes: { time, replaces } with the time
  // in seconds on the audio clock, `replaces` when it falls on the frame of the change before,
  // which it then replaces; null when it changes nothing.
  place(at, hz, now, audioTime) {
    if (hz === this.lastHz) return null;
    const playing = Math.round(audioTime * this.rate);
    const silentForASecond = this.lastHz === 0 && playing - this.lastFrame >= this.rate;
    if (!this.anchor || silentForASecond || this.frameOf(at) < playing + this.marginFrames) {
      this.anchor = { at: now, frame: playing + this.leadFrames };
    }
    const frame = Math.max(this.frameOf(at), this.lastFrame);
    const replaces = frame === this.lastFrame;
    this.lastFrame = frame;
    this.lastHz = hz;
    // A quarter frame early: the browser starts an event at the first frame at or after its
    // time, and the time of frame F itself may come out a hair after F.
    return { time: (frame - 0.25) / this.rate, replaces };
  }

  frameOf(at) {
    return this.anchor.frame + Math.round(((at - this.anchor.at) * this.rate) / 1e6);
  }

  // The audio clock stops for a while: the next change anchors afresh.
  stop() {
    this.anchor = null;
  }
}

// The PC speaker: a square wave through a gain that switches it on and off. After a second
// of silence the audio context rests (a running one costs a few per cent of a core even when
// silent); the next tone wakes it, and the tones keep their spacing from there.
export class Speaker {
  constructor(context) {
    this.context = context;
    this.oscillator = new OscillatorNode(context, { type: 'square' });
    this.gain = new GainNode(context, { gain: 0 });
    this.oscillator.connect(this.gain).connect(context.destination);
    this.oscillator.start();
    this.clock = new ToneClock(context.sampleRate);
    this.rest = null; // the timer that lets the context rest
    this.resting = false;
  }

  // Silence, and a fresh anchor for a new run.
  reset() {
    this.wake();
    this.gain.gain.cancelScheduledValues(0);
    this.gain.gain.setValueAtTime(0, this.context.currentTime);
    this.clock = new ToneClock(this.context.sampleRate);
  }

  wake() {
    clearTimeout(this.rest);
    if (this.resting || this.context.state === 'suspended') this.context.resume();
    this.resting = false;
  }

  tone(at, hz, now) {
    const change = this.clock.place(at, hz > 0 ? hz : 0, now, this.context.currentTime);
    if (!change) return;
    this.wake();
    if (hz <= 0) {
      const silentFrom = (change.time - this.context.currentTime) * 1000;
      this.rest = setTimeout(() => {
        this.resting = true;
        this.clock.stop();
        this.context.suspend();
      }, silentFrom + 1000);
    }
    const { frequency } = this.oscillator;
    if (change.replaces) {
      frequency.cancelScheduledValues(change.time);
      this.gain.gain.cancelScheduledValues(change.time);
    }
    if (hz > 0) frequency.setValueAtTime(Math.min(hz, this.context.sampleRate / 2), change.time);
    this.gain.gain.setValueAtTime(hz > 0 ? LEVEL : 0, change.time);
  }
}
