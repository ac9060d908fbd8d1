// Lookups over the in-memory data. Email match ignores letter case only:
// surrounding blanks are the client's job to remove.
export function userByEmail(db, email) {
  const wanted = email.toLowerCase();
  return db.users.find((u) => u.email.toLowerCase() === wanted) ?? null;
}

export function userById(db, id) {
  return db.users.find((u) => u.id === id) ?? null;
}

export function orgById(db, id) {
  return db.orgs.find((o) => o.id === id) ?? null;
}

export function membershipOf(org, userId) {
  return org.members.find((m) => m.user_id === userId) ?? null;
}

// The user's organisations with the user's membership in each.
export function membershipsOf(db, userId) {
  return db.orgs.flatMap((org) => {
    const member = membershipOf(org, userId);
    return member ? [{ org, member }] : [];
  });
}

export function devicesOf(db, orgId) {
  return db.devices.filter((d) => d.org_id === orgId);
}

// Whether the membership gives access to the number: every number of the
// organisation, or the ones listed in `devices`.
export function reachesDevice(member, device) {
  return !member.devices || member.devices.includes(device.jid);
}

// The organisation's numbers that this membership reaches.
export function devicesFor(db, orgId, member) {
  return devicesOf(db, orgId).filter((d) => reachesDevice(member, d));
}

export function deviceByJid(db, jid) {
  return db.devices.find((d) => d.jid === jid) ?? null;
}

// Ids of the users who can read the chats of this number: members of its
// organisation who reach it and are owners or hold org.chat.read.
export function deviceReaders(db, device) {
  const org = orgById(db, device.org_id);
  if (!org) return new Set();
  return new Set(
    org.members
      .filter(
        (m) => reachesDevice(m, device) && (m.is_owner || m.permissions.includes("org.chat.read")),
      )
      .map((m) => m.user_id),
  );
}
