// The flow list's texts and the body of its on/off switch.

export const SCHEDULE_BADGES = Object.freeze({
  hours: "Hanya saat jam kerja",
  outside: "Hanya di luar jam kerja",
});

/** "Semua perangkat" for every device, else the device's name or its JID. */
export function flowDeviceLabel(jid, devices) {
  if (!jid) return "Semua perangkat";
  const d = devices.find((x) => x.jid === jid);
  return d?.name || jid;
}

/**
 * The switch's PUT body, built from the service's current copy of the flow (`fresh`), so an
 * edit made since the list was shown is not overwritten; `enabled` is the state asked for.
 */
export function toggleBody(fresh, enabled) {
  const { id: _id, ...body } = fresh;
  return { ...body, enabled };
}
