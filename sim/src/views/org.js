export function orgView(org, member) {
  return {
    id: org.id,
    name: org.name,
    is_owner: member.is_owner,
    permissions: [...member.permissions],
  };
}
