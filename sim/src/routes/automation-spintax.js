// Spintax as the service expands it: "{a|b|c}" picks one alternative at random (innermost
// groups first, so groups may nest) and "{{nama|Kak}}" becomes the customer's name, or the
// text after the bar when the name is empty.

const NAME = /\{\{\s*nama\s*(?:\|([^{}]*))?\}\}/g;
const GROUP = /\{([^{}]*)\}/;

export function expandSpintax(text, { name = "", random = Math.random } = {}) {
  const names = [];
  // Park the name slots so the group pass does not read them as groups.
  let out = String(text).replace(NAME, (_, fallback) => {
    names.push(name.trim() !== "" ? name.trim() : (fallback ?? "").trim());
    return `\u0000${names.length - 1}\u0000`;
  });
  for (let guard = 0; guard < 1000; guard += 1) {
    const match = GROUP.exec(out);
    if (!match) break;
    const choices = match[1].split("|");
    const pick = choices[Math.floor(random() * choices.length)] ?? "";
    out = out.slice(0, match.index) + pick + out.slice(match.index + match[0].length);
  }
  return out.replace(/\u0000(\d+)\u0000/g, (_, i) => names[Number(i)]);
}

// Up to `count` different expansions, the way the preview shows them.
export function spintaxSamples(text, { count = 3, random = Math.random } = {}) {
  const seen = new Set();
  for (let tries = 0; tries < count * 10 && seen.size < count; tries += 1) {
    seen.add(expandSpintax(text, { name: "", random }));
  }
  return [...seen];
}
