import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// A recording stand-in for the Web Audio API.
class FakeAudioContext {
  static made = [];
  constructor() {
    this.state = "suspended";
    this.currentTime = 10;
    this.destination = { name: "speakers" };
    this.resume = vi.fn(async () => (this.state = "running"));
    this.oscillators = [];
    FakeAudioContext.made.push(this);
  }
  createOscillator() {
    const osc = {
      frequency: { value: 0 },
      start: vi.fn(),
      stop: vi.fn(),
      connect: vi.fn((node) => node),
    };
    this.oscillators.push(osc);
    return osc;
  }
  createGain() {
    const steps = [];
    const gain = {
      steps,
      setValueAtTime: (v, t) => steps.push(["set", v, t]),
      exponentialRampToValueAtTime: (v, t) => steps.push(["ramp", v, t]),
    };
    return { gain, connect: vi.fn((node) => node) };
  }
}

describe("playChime", () => {
  beforeEach(() => {
    vi.resetModules();
    FakeAudioContext.made = [];
  });
  afterEach(() => vi.unstubAllGlobals());

  it("plays two rising tones through one context, resumed when suspended", async () => {
    vi.stubGlobal("AudioContext", FakeAudioContext);
    const { playChime } = await import("./chime.js");
    playChime();
    playChime();
    expect(FakeAudioContext.made).toHaveLength(1);
    const ctx = FakeAudioContext.made[0];
    expect(ctx.resume).toHaveBeenCalledTimes(1);

    const [first, second] = ctx.oscillators;
    expect(first.frequency.value).toBe(880);
    expect(second.frequency.value).toBe(1318.5);
    expect(first.start).toHaveBeenCalledWith(10);
    expect(first.stop).toHaveBeenCalledWith(10.35);
    expect(second.start.mock.calls[0][0]).toBeCloseTo(10.11);
    expect(second.stop.mock.calls[0][0]).toBeCloseTo(10.46);
    const gain = first.connect.mock.calls[0][0].gain;
    expect(gain.steps).toEqual([
      ["set", 0.0001, 10],
      ["ramp", 0.18, 10.02],
      ["ramp", 0.0001, 10.32],
    ]);
  });

  it("stays silent without an audio device", async () => {
    vi.stubGlobal(
      "AudioContext",
      class {
        constructor() {
          throw new Error("NotAllowedError");
        }
      },
    );
    const { playChime } = await import("./chime.js");
    expect(() => playChime()).not.toThrow();
  });
});
