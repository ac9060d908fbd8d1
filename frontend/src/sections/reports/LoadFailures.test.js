// A report block whose load failed says so, long after the toast is gone, instead of reading
// as real data (zeros, "0%", "no messages in this range", "create your first flow").
import { afterEach, describe, expect, test } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const DOWN = "Layanan sedang gangguan";

// [block, module, the failure it states, texts of an empty answer it must not show]
const BLOCKS = [
  [
    "traffic",
    () => import("./TrafficPanel.vue"),
    "Traffic WhatsApp tidak bisa dimuat.",
    ["Tidak ada pesan di rentang ini.", "Chat aktif"],
  ],
  [
    "customer-service report",
    () => import("./CsReportPanel.vue"),
    "Laporan CS tidak bisa dimuat.",
    ["0%", "Dibalas dalam 5 menit"],
  ],
  [
    "flow statistics",
    () => import("./FlowStatsPanel.vue"),
    "Statistik flow tidak bisa dimuat.",
    ["Belum ada statistik flow", "Buat flow pertama"],
  ],
  [
    "sent messages",
    () => import("./SentPanel.vue"),
    "Pesan terkirim tidak bisa dimuat.",
    ["Tidak ada pesan terkirim di filter ini."],
  ],
  [
    "verifications",
    () => import("./VerificationsPanel.vue"),
    "Verifikasi tidak bisa dimuat.",
    ["Tidak ada verifikasi di filter ini."],
  ],
  [
    "activity",
    () => import("./ActivityPanel.vue"),
    "Aktivitas tidak bisa dimuat.",
    ["Tidak ada aktivitas di filter ini."],
  ],
  ["API key card", () => import("./ApiKeyCard.vue"), "Tidak bisa dimuat.", []],
];

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
});

async function open(load, service) {
  const host = installFakeHost({ Call: service });
  const org = await import("../../stores/org.js");
  org.setOrgs([{ id: "o1", is_owner: true }], "o1");
  const { default: Block } = await load();
  wrapper = mount(Block);
  await flushPromises();
  return host;
}

const failing = (method, path) => {
  if (path === "/api/wa/devices") return { data: [{ jid: SHOP, name: "CS Toko" }] };
  throw DOWN;
};

describe.each(BLOCKS)("the %s block", (_name, load, failure, emptyTexts) => {
  test("a failed load shows its error state, not an empty answer", async () => {
    await open(load, failing);
    const alert = wrapper.find('[role="alert"]');
    expect(alert.exists()).toBe(true);
    expect(alert.text()).toContain(failure);
    expect(alert.text()).toContain(DOWN);
    for (const text of emptyTexts) expect(wrapper.text()).not.toContain(text);
  });
});

test("a retry that succeeds takes the error state away", async () => {
  let down = true;
  await open(
    () => import("./TrafficPanel.vue"),
    (method, path) => {
      if (path === "/api/wa/devices") return { data: [] };
      if (down) throw DOWN;
      return {
        data: { summary: { incoming: 3, outgoing: 2, chats: 1 }, trend: [], by_device: [] },
      };
    },
  );
  expect(wrapper.find('[role="alert"]').exists()).toBe(true);
  down = false;
  await wrapper
    .findAll("button")
    .find((b) => b.text() === "↻ Muat ulang")
    .trigger("click");
  await flushPromises();
  expect(wrapper.find('[role="alert"]').exists()).toBe(false);
  expect(wrapper.text()).toContain("Tidak ada pesan di rentang ini.");
});
