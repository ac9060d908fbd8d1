// A report panel's state: range, number filter, the number list and the newest answer.
// Changing the range or number loads again; an organisation change resets the number
// filter; only the answer of the newest request is kept.
import { computed, ref } from "vue";
import { useOrgResource } from "../../composables/useOrgResource.js";
import { devicesStore, listDevices } from "../../stores/devices.js";
import { onOrgReady, orgStore } from "../../stores/org.js";
import { toast } from "../../stores/toast.js";

export const RANGES = Object.freeze([
  { key: "24h", label: "24 jam" },
  { key: "7d", label: "7 hari" },
  { key: "30d", label: "30 hari" },
]);

/** @param {(query: {range: string, device_jid: string}) => Promise<any>} fetch */
export function useRangeReport(fetch) {
  const range = ref("24h");
  const device = ref("");
  const report = useOrgResource(() => fetch({ range: range.value, device_jid: device.value }), {
    watch: () => [range.value, device.value],
    auto: false,
    keep: false,
    onError: toast.error,
  });

  // Shown again, the panel keeps its choices; another organisation starts on all numbers.
  let org = orgStore.id;
  onOrgReady(() => {
    if (org !== orgStore.id) {
      org = orgStore.id;
      device.value = "";
      report.clear();
    }
    report.firstPage();
    listDevices();
  });

  return {
    range,
    device,
    devices: computed(() => devicesStore.list),
    answer: report.data,
    error: report.error,
    loading: report.loading,
    load: report.reload,
  };
}
