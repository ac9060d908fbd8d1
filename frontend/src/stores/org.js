import { onActivated, reactive, watch } from "vue";

/** The user's organisations and the current one's id ("" while none is chosen). */
export const orgStore = reactive({ list: [], id: "" });

export function setOrgs(list, id) {
  orgStore.list = list ?? [];
  orgStore.id = id ?? "";
}

/** The current organisation record, or null. Ids compare as text. */
export function currentOrg() {
  if (orgStore.id === "" || orgStore.id === null) return null;
  const id = String(orgStore.id);
  return orgStore.list.find((org) => String(org.id) === id) ?? null;
}

/**
 * Whether the user may do something needing any of the given permission keys (keys and
 * lists of keys mix). Owners pass every test; nobody passes without a current organisation.
 */
export function hasPermission(...keys) {
  const org = currentOrg();
  if (!org) return false;
  if (org.is_owner) return true;
  const granted = org.permissions ?? [];
  return keys.flat(Infinity).some((key) => granted.includes(key));
}

/**
 * For a section screen's setup: runs `loader` now when an organisation is current, on each
 * change to another organisation, and each time the kept-alive screen is shown again (the
 * first showing is the mount itself, which already ran it).
 */
export function onOrgReady(loader) {
  if (orgStore.id) loader();
  watch(
    () => orgStore.id,
    (id) => {
      if (id) loader();
    },
  );
  let shownBefore = false;
  onActivated(() => {
    if (shownBefore && orgStore.id) loader();
    shownBefore = true;
  });
}
