// The page zoom: a few fixed steps, stored in the workspace preferences.

export const ZOOM_STEPS = Object.freeze([0.8, 0.9, 1, 1.1, 1.25, 1.4, 1.6]);

/** The neighbouring step (direction 1 or −1), counted from 1 when `zoom` is not a step. */
export function stepZoom(zoom, direction) {
  let at = ZOOM_STEPS.indexOf(zoom);
  if (at < 0) at = ZOOM_STEPS.indexOf(1);
  return ZOOM_STEPS[Math.min(Math.max(at + direction, 0), ZOOM_STEPS.length - 1)];
}

export function applyZoom(zoom) {
  document.documentElement.style.zoom = String(zoom);
}
