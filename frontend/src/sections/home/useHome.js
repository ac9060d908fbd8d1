// The home screen's data: the 24-hour report, the numbers with their waiting chats and
// the running campaigns. Each block keeps its own error; an answer that arrives after a
// newer load started (another organisation, "Muat ulang" again) is dropped.
import { reactive, ref } from "vue";
import { broadcasts } from "../../api/campaigns.js";
import { chatsPage } from "../../api/inbox.js";
import { csReport } from "../../api/reports.js";
import { newestOnly } from "../../composables/useOrgResource.js";
import { loadDevices } from "../../stores/devices.js";
import { hasPermission, orgStore } from "../../stores/org.js";
import { collectWaiting, runningCampaigns } from "./home.js";

const settle = (promise) =>
  promise.then(
    (value) => ({ value }),
    (error) => ({ error: error ?? "" }),
  );

export function useHome() {
  const loading = ref(false);
  const loadedAt = ref(new Date());
  const report = reactive({ data: null, error: null });
  const devices = reactive({ list: [], error: null });
  const waiting = reactive({
    recent: [],
    older: 0,
    olderMore: false,
    failed: 0,
    failure: null,
    error: null,
  });
  const campaigns = reactive({ list: [], error: null });
  const latest = newestOnly();
  let loadedOrg = null;

  async function loadReport(current) {
    if (!hasPermission("org.report.view")) return;
    const got = await settle(csReport({ range: "24h" }));
    if (!current()) return;
    report.data = got.error === undefined ? got.value : null;
    report.error = got.error === undefined ? null : got.error;
  }

  async function loadCampaigns(current) {
    if (!hasPermission("org.broadcast.manage")) return;
    const got = await settle(broadcasts());
    if (!current()) return;
    // A failed list keeps the campaigns shown before and says it could not refresh them.
    if (got.error === undefined) campaigns.list = runningCampaigns(got.value);
    campaigns.error = got.error === undefined ? null : got.error;
  }

  async function loadWaiting(current) {
    const got = await settle(loadDevices());
    if (!current()) return;
    devices.list = got.error === undefined ? (got.value ?? []) : [];
    devices.error = got.error === undefined ? null : got.error;
    if (!hasPermission("org.chat.read")) return;
    if (got.error !== undefined) {
      Object.assign(waiting, { recent: [], older: 0, olderMore: false, failed: 0 });
      waiting.error = got.error;
      return;
    }
    const answers = await Promise.all(
      devices.list.map(async (device) => {
        const query = { device_jid: device.jid, status: "open", unanswered: "1", sort: "oldest" };
        const one = await settle(chatsPage(query));
        return one.error === undefined
          ? { device_jid: device.jid, chats: one.value ?? [] }
          : { device_jid: device.jid, error: one.error };
      }),
    );
    if (!current()) return;
    Object.assign(waiting, collectWaiting(answers, loadedAt.value), { error: null });
  }

  async function load() {
    const current = latest.begin();
    if (loadedOrg !== orgStore.id) {
      // Another organisation: nothing of the previous one stays on screen.
      loadedOrg = orgStore.id;
      Object.assign(report, { data: null, error: null });
      Object.assign(devices, { list: [], error: null });
      Object.assign(waiting, { recent: [], older: 0, olderMore: false, failed: 0, error: null });
      Object.assign(campaigns, { list: [], error: null });
    }
    loading.value = true;
    loadedAt.value = new Date();
    await Promise.all([loadReport(current), loadCampaigns(current), loadWaiting(current)]);
    if (current()) loading.value = false;
  }

  return { loading, loadedAt, report, devices, waiting, campaigns, load };
}
