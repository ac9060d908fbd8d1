// A small seeded generator so that every reset builds the same inbox: same ids,
// same numbers, same picks.
export function createRandom(seed) {
  let state = seed >>> 0;

  // mulberry32: a float in [0, 1).
  function next() {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  const int = (below) => Math.floor(next() * below);
  const between = (low, high) => low + int(high - low + 1);
  const pick = (list) => list[int(list.length)];
  const hex = (length) => {
    let out = "";
    for (let i = 0; i < length; i += 1) out += "0123456789abcdef"[int(16)];
    return out;
  };
  const digits = (length) => {
    let out = "";
    for (let i = 0; i < length; i += 1) out += String(int(10));
    return out;
  };

  return {
    next,
    int,
    between,
    pick,
    hex,
    digits,
    chance: (p) => next() < p,
    // A version 4 UUID.
    uuid: () => `${hex(8)}-${hex(4)}-4${hex(3)}-${"89ab"[int(4)]}${hex(3)}-${hex(12)}`,
    // A WhatsApp message id: ours start with "3EB0", the phones' are 32 hex digits.
    messageId: (fromMe) => (fromMe ? `3EB0${hex(16)}` : hex(32)).toUpperCase(),
  };
}
