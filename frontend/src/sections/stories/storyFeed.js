// The story feed's rules: contact groups, relative times, initials, moving between stories
// and keeping the story on screen across a silent refresh.

import { hexChannels, whiteContrast } from "../../format/contrast.js";

export const DEFAULT_COLOR = "#128C7E";
export const REFRESH_MS = 60_000;

/**
 * The background a text story is drawn on: its colour (the default when it has none), darkened
 * in steps of 5 % black until the white text on it reaches 4.5:1. A value that is not a
 * #rgb or #rrggbb colour is kept as it is.
 */
export function storyBackground(colour) {
  const value = colour || DEFAULT_COLOR;
  const rgb = hexChannels(value);
  if (!rgb) return value;
  for (let keep = 1; keep > 0; keep -= 0.05) {
    const mixed = rgb.map((c) => Math.round(c * keep));
    if (whiteContrast(mixed) >= 4.5) {
      return keep === 1 ? value : `#${mixed.map((c) => c.toString(16).padStart(2, "0")).join("")}`;
    }
  }
  return "#000000";
}

/** Groups stories by contact in the order keys first occur; items play oldest first. */
export function groupStories(stories) {
  const groups = new Map();
  for (const story of stories ?? []) {
    const key = story.sender_phone || story.sender_name || story.id;
    let group = groups.get(key);
    if (!group) {
      group = {
        key,
        name: story.sender_name ?? "",
        phone: story.sender_phone ?? "",
        latest: story.posted_at,
        items: [],
      };
      groups.set(key, group);
    }
    group.items.unshift(story);
  }
  return [...groups.values()];
}

/** "5 m" below an hour, else "2 j"; at least one minute. */
export function relativeTime(postedAt, now = Date.now()) {
  const minutes = Math.max(1, Math.round((now - new Date(postedAt).getTime()) / 60_000));
  return minutes < 60 ? `${minutes} m` : `${Math.round(minutes / 60)} j`;
}

export function storyInitials(name, phone) {
  const words = String(name || phone || "?")
    .split(/\s+/)
    .filter(Boolean);
  return words
    .slice(0, 2)
    .map((w) => [...w][0].toUpperCase())
    .join("");
}

export const contactLabel = (group) => group.name || `+${group.phone}`;

/** Where a click on a group starts: its first unseen story, or its first. */
export function startIndex(group, seen) {
  const i = group.items.findIndex((s) => !seen.has(s.id));
  return i < 0 ? 0 : i;
}

/** The position after {g, i}, or null at the very end. */
export function nextPosition(groups, { g, i }) {
  if (i + 1 < (groups[g]?.items.length ?? 0)) return { g, i: i + 1 };
  return g + 1 < groups.length ? { g: g + 1, i: 0 } : null;
}

/** The position before {g, i}, or null at the very start. */
export function prevPosition(groups, { g, i }) {
  if (i > 0) return { g, i: i - 1 };
  return g > 0 ? { g: g - 1, i: groups[g - 1].items.length - 1 } : null;
}

/**
 * The shown story after the list changed: the same story wherever it now stands; when it
 * ran out, its group's story at the same place (or the last); null when the group is gone.
 * `selection` is {key, id, index}.
 */
export function reselect(groups, selection) {
  if (!selection) return null;
  const group = groups.find((grp) => grp.key === selection.key);
  if (!group || group.items.length === 0) return null;
  const same = group.items.findIndex((s) => s.id === selection.id);
  const index = same >= 0 ? same : Math.min(selection.index, group.items.length - 1);
  return { key: group.key, id: group.items[index].id, index };
}

/** Whether an arrow key was typed into something that takes text or choices. */
export function typedIntoField(target) {
  if (!target || typeof target !== "object") return false;
  const tag = String(target.tagName ?? "").toUpperCase();
  return ["INPUT", "TEXTAREA", "SELECT"].includes(tag) || Boolean(target.isContentEditable);
}
