// The two-tone sound of a new message, made with the Web Audio API.

const TONES = [
  { hz: 880, at: 0 },
  { hz: 1318.5, at: 0.11 },
];
const QUIET = 0.0001;
const PEAK = 0.18;

let context = null;

/** Plays the chime; a missing audio device or a refused permission is ignored. */
export function playChime() {
  try {
    context ??= new AudioContext();
    if (context.state === "suspended") context.resume().catch(() => {});
    const now = context.currentTime;
    for (const { hz, at } of TONES) {
      const start = now + at;
      const osc = context.createOscillator();
      const gain = context.createGain();
      osc.type = "sine";
      osc.frequency.value = hz;
      gain.gain.setValueAtTime(QUIET, start);
      gain.gain.exponentialRampToValueAtTime(PEAK, start + 0.02);
      gain.gain.exponentialRampToValueAtTime(QUIET, start + 0.32);
      osc.connect(gain).connect(context.destination);
      osc.start(start);
      osc.stop(start + 0.35);
    }
  } catch {
    // no sound this time
  }
}
