// The organisation and the WhatsApp number the inbox shows: choosing them (the remembered
// ones at start), what comes with them (quick replies, labels, SLA, members) and the
// permission test. Answers for a choice the user already left are dropped. `forgetNumber`
// clears whatever belonged to the number left; `list`/`load` are the chat list's.
import { ref, toRef, watch } from "vue";
import { host } from "../../host.js";
import { errorText } from "../../format/errorText.js";
import { devicesStore, setChosenDevice, setDevices } from "../../stores/devices.js";
import { setOrgs } from "../../stores/org.js";
import { newestOnly } from "../../composables/useOrgResource.js";

function ignore() {}

export function useOrgNumber({ deviceJid, list, load, forgetNumber }) {
  const orgs = ref([]);
  const orgId = ref("");
  // The numbers live in the shared store, where the shell's number picker reads them too.
  const devices = toRef(devicesStore, "list");
  watch(deviceJid, setChosenDevice, { immediate: true });
  const members = ref({});
  const quickReplies = ref([]);
  const labels = ref([]);
  const slaMinutes = ref(0);
  const orgChoices = newestOnly();

  /** The permission test of the current organisation (owners pass every test). */
  function can(key) {
    const org = orgs.value.find((o) => String(o.id) === String(orgId.value));
    if (!org) return false;
    if (org.is_owner) return true;
    return (org.permissions ?? []).includes(key);
  }

  function loadOrgExtras(still) {
    quickReplies.value = [];
    labels.value = [];
    list.label = "";
    slaMinutes.value = 0;
    host.QuickReplies().then((l) => still() && (quickReplies.value = l ?? []), ignore);
    host.Labels().then((l) => still() && (labels.value = l ?? []), ignore);
    host
      .CSSettings()
      .then((s) => still() && (slaMinutes.value = Number(s?.sla_minutes) || 0), ignore);
  }

  async function selectOrg(id, jid = "") {
    const still = orgChoices.begin();
    orgId.value = id;
    forgetNumber();
    try {
      await host.SelectOrg(id);
      if (!still()) return;
      setOrgs(orgs.value, id);
      loadOrgExtras(still);
      const found = (await host.Devices()) ?? [];
      if (!still()) return;
      setDevices(found);
      if (found.length === 0) {
        deviceJid.value = "";
        list.error = "Belum ada nomor WhatsApp yang bisa kamu akses di organisasi ini.";
        return;
      }
      await selectDevice(found.some((d) => d.jid === jid) ? jid : found[0].jid);
    } catch (err) {
      if (still()) list.error = errorText(err);
    }
  }

  async function selectDevice(jid) {
    deviceJid.value = jid;
    forgetNumber();
    members.value = {};
    await host.SelectDevice(jid).catch(ignore);
    if (deviceJid.value !== jid) return;
    host.Members(jid).then((found) => {
      if (deviceJid.value !== jid) return;
      members.value = Object.fromEntries(
        (found ?? []).map((m) => [String(m.user_id), m.name || m.email || ""]),
      );
    }, ignore);
    await load(true);
  }

  /** The remembered organisation and number ({ org_id, device_jid }), else the first ones. */
  async function loadOrgs(settings) {
    try {
      orgs.value = (await host.Orgs()) ?? [];
      if (orgs.value.length === 0) {
        list.error = "Akun ini belum tergabung di organisasi mana pun.";
        return;
      }
      const remembered = orgs.value.find((o) => String(o.id) === String(settings.org_id));
      await selectOrg((remembered ?? orgs.value[0]).id, settings.device_jid ?? "");
    } catch (err) {
      list.error = errorText(err);
    }
  }

  return {
    orgs,
    orgId,
    devices,
    members,
    quickReplies,
    labels,
    slaMinutes,
    can,
    selectOrg,
    selectDevice,
    loadOrgs,
  };
}
