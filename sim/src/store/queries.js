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
