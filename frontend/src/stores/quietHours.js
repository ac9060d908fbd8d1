// Do not disturb: on the chosen days, between two times of the day, no desktop notification
// and no chime (the unread count and the window title keep moving). A span that runs past
// midnight ("22:00" to "07:00") belongs to the day it starts on; equal times mean the whole
// day. Preferences: quiet (on/off), quietFrom and quietTo ("HH:MM"), quietDays (0 = Sunday).
export const QUIET_DEFAULTS = Object.freeze({
  quiet: false,
  quietFrom: "21:00",
  quietTo: "08:00",
  quietDays: [0, 1, 2, 3, 4, 5, 6],
});

export const DAY_NAMES = ["Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"];

function minutesOf(text) {
  const match = /^(\d{1,2}):(\d{2})$/.exec(String(text ?? ""));
  if (!match) return null;
  const h = Number(match[1]);
  const m = Number(match[2]);
  return h < 24 && m < 60 ? h * 60 + m : null;
}

/** Whether the preferences keep notifications and the chime quiet at `date` (local time). */
export function quietAt(prefs, date = new Date()) {
  if (!prefs?.quiet) return false;
  const from = minutesOf(prefs.quietFrom);
  const to = minutesOf(prefs.quietTo);
  if (from === null || to === null) return false;
  const days = new Set(Array.isArray(prefs.quietDays) ? prefs.quietDays : []);
  const day = date.getDay();
  const now = date.getHours() * 60 + date.getMinutes();
  if (from === to) return days.has(day);
  if (from < to) return days.has(day) && now >= from && now < to;
  // Past midnight: the evening of a chosen day, or the morning after one.
  return (days.has(day) && now >= from) || (days.has((day + 6) % 7) && now < to);
}
