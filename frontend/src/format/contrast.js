// Colour contrast as WCAG 2 measures it, for colours the page picks itself.

/** [r, g, b] (0–255) of "#rgb" or "#rrggbb"; null for any other text. */
export function hexChannels(colour) {
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(String(colour ?? ""))?.[1];
  if (!hex) return null;
  const full = hex.length === 3 ? [...hex].map((c) => c + c).join("") : hex;
  return [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16));
}

/** The relative luminance of [r, g, b] (0–255). */
export function luminance([r, g, b]) {
  const channel = (c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
  return 0.2126 * channel(r / 255) + 0.7152 * channel(g / 255) + 0.0722 * channel(b / 255);
}

/** The contrast of white text on [r, g, b]: 1 to 21. */
export function whiteContrast(rgb) {
  return 1.05 / (luminance(rgb) + 0.05);
}
