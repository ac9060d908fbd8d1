// A report panel's state: range, number filter, the number list and the newest answer.
// Changing the range or number loads again; an organisation change resets the number
// filter; only the answer of the newest request is kept.
import { ref, watch } from "vue";
import { callApi } from "../../api/call.js";
import { listDevices } from "../../format/report.js";
import { onOrgReady, orgStore } from "../../stores/org.js";
import { toast } from "../../stores/toast.js";
import { createLatest } from "../../api/latest.js";

export const RANGES = Object.freeze([
  { key: "24h", label: "24 jam" },
  { key: "7d", label: "7 hari" },
  { key: "30d", label: "30 hari" },
]);

export function useRangeReport(path) {
  const range = ref("24h");
  const device = ref("");
  const devices = ref([]);
  const answer = ref(null);
  // The failure of the newest load, shown until a load succeeds; null when none.
  const error = ref(null);
  const loading = ref(false);
  const latest = createLatest();
  const latestDevices = createLatest();
  let requested = "";
  const key = () => `${range.value}|${device.value}`;

  async function load() {
    const current = latest.begin();
    requested = key();
    loading.value = true;
    try {
      const data = await callApi("GET", path, {
        query: { range: range.value, device_jid: device.value },
      });
      if (!current()) return;
      answer.value = data;
      error.value = null;
    } catch (err) {
      if (!current()) return;
      answer.value = null;
      error.value = err;
      toast.error(err);
    } finally {
      if (current()) loading.value = false;
    }
  }

  async function loadDevices() {
    const current = latestDevices.begin();
    const list = await listDevices();
    if (current()) devices.value = list;
  }

  watch([range, device], () => {
    if (key() !== requested) load();
  });
  // Shown again, the panel keeps its choices; another organisation starts on all numbers.
  let org = orgStore.id;
  onOrgReady(() => {
    if (org !== orgStore.id) {
      org = orgStore.id;
      device.value = "";
      answer.value = null;
      error.value = null;
    }
    load();
    loadDevices();
  });

  return { range, device, devices, answer, error, loading, load };
}
