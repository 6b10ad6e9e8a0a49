// The speaker on Web Audio: the square wave, and the clock that places its time-stamped
// changes on the audio clock.
//
// Depends on: Web Audio (an AudioContext, square OscillatorNodes, GainNodes, IIRFilterNodes).
// Cannot: sound before the player's first gesture (the page makes the context on it).

// Places the speaker's time-stamped changes on the audio clock, each on a whole sample frame.
// An anchor maps a stamp (microseconds on the page's clock) to a frame, so the changes are
// exactly as far apart as their stamps. While the speaker sounds the anchor only ever moves
// later: a change that would land within `margin` of the audio being played, or behind it,
// is played `margin` ahead of it, and the changes after it keep their spacing from there (a
// fresh anchor would stretch the tone, or cut a gap into the sound). Only a tone after
// silence that would land too close, or the first after `fresh` of silence (so drift between
// the two clocks never builds up), is anchored afresh, `lead` ahead of the audio. Times in
// seconds; `lead` and `fresh` are every host's (platform/speaker_timing.h).
export class ToneClock {
  constructor(sampleRate, { lead, fresh, margin = 0.01 }) {
    this.rate = sampleRate;
    this.leadFrames = Math.round(lead * sampleRate);
    this.freshFrames = Math.round(fresh * sampleRate);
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
    const earliest = playing + this.marginFrames;
    const silent = this.lastHz === 0;
    const silentLong = silent && playing - this.lastFrame >= this.freshFrames;
    if (!this.anchor || silentLong || (silent && this.frameOf(at) < earliest)) {
      this.anchor = { at: now, frame: playing + this.leadFrames };
    }
    if (this.frameOf(at) < earliest) this.anchor.frame += earliest - this.frameOf(at);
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

// The PC speaker. Each sound (from a tone after silence to the next silence) is a square
// OscillatorNode of its own, started at the sound's stamp, so every sound begins a fresh wave
// on its high level; within a sound a new frequency is set on the running oscillator, whose
// phase carries on. A gate behind it silences it at the sound's end, where a change that
// replaces the silence can still take the gate back; the oscillator is stopped once the
// silence is certain. After a second of silence the audio context rests (a running one costs
// a few per cent of a core even when silent); the next tone wakes it, and the tones keep
// their spacing from there.
export class Speaker {
  constructor(context) {
    this.context = context;
    this.output = new GainNode(context, { gain: 0 });
    this.output.connect(context.destination);
    this.timing = null; // from the program, before its first tone
    this.clock = null;
    this.sound = null; // { oscillator, gate, end }: the current or last sound
    this.sounding = false;
    this.last = null; // the last change made: { kind, time }, kind 'start', 'change' or 'end'
    this.rest = null; // the timer that lets the context rest
    this.resting = false;
    this.filters = [];
  }

  // The speaker model's filter: sections of five coefficients (b0 b1 b2 a1 a2) in series.
  shape(c) {
    this.output.disconnect();
    for (const filter of this.filters) filter.disconnect();
    this.filters = [];
    for (let i = 0; i < c.length; i += 5) {
      const feedback = [1, c[i + 3], c[i + 4]];
      this.filters.push(new IIRFilterNode(this.context, { feedforward: c.slice(i, i + 3), feedback }));
    }
    [this.output, ...this.filters].reduce((a, b) => a.connect(b)).connect(this.context.destination);
  }

  // Silence, and a fresh anchor for a new run.
  reset() {
    this.wake();
    this.finish(0);
    this.sounding = false;
    this.last = null;
    this.clock = this.timing && new ToneClock(this.context.sampleRate, this.timing);
  }

  // The program's timing, in microseconds, and the square wave's amplitude.
  time(leadMicros, freshMicros, level) {
    this.timing = { lead: leadMicros / 1e6, fresh: freshMicros / 1e6 };
    this.output.gain.value = level;
    this.clock = new ToneClock(this.context.sampleRate, this.timing);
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
    if (change.replaces) this.undoLast();
    if (hz > 0) {
      const frequency = Math.min(hz, this.context.sampleRate / 2);
      if (this.sounding) this.changeTo(frequency, change.time);
      else this.start(frequency, change.time);
    } else {
      if (this.sounding) this.end(change.time);
      const silentFrom = (change.time - this.context.currentTime) * 1000;
      this.rest = setTimeout(() => {
        this.finish(0);
        this.resting = true;
        this.clock.stop();
        this.context.suspend();
      }, silentFrom + 1000);
    }
  }

  // A fresh wave: a square oscillator starts on its high level at `time`.
  start(frequency, time) {
    this.finish(time);
    const oscillator = new OscillatorNode(this.context, { type: 'square', frequency });
    const gate = new GainNode(this.context);
    oscillator.connect(gate).connect(this.output);
    oscillator.onended = () => gate.disconnect();
    oscillator.start(time);
    this.sound = { oscillator, gate, end: null };
    this.sounding = true;
    this.last = { kind: 'start', time };
  }

  changeTo(frequency, time) {
    this.sound.oscillator.frequency.setValueAtTime(frequency, time);
    this.last = { kind: 'change', time };
  }

  end(time) {
    this.sound.gate.gain.setValueAtTime(0, time);
    this.sound.end = time;
    this.sounding = false;
    this.last = { kind: 'end', time };
  }

  // Takes back the last change, which a change on the same frame replaces.
  undoLast() {
    const { kind, time } = this.last ?? {};
    if (kind === 'start') {
      this.sound.oscillator.stop(time); // it never sounds
      this.sound = null;
      this.sounding = false;
    } else if (kind === 'change') {
      this.sound.oscillator.frequency.cancelScheduledValues(time);
    } else if (kind === 'end') {
      this.sound.gate.gain.cancelScheduledValues(time);
      this.sound.end = null;
      this.sounding = true;
    }
    this.last = null;
  }

  // The last sound's oscillator stops: at its end when it has ended, else at `time`.
  finish(time) {
    if (!this.sound) return;
    this.sound.oscillator.stop(this.sound.end ?? time);
    this.sound = null;
  }
}
