// Every report table copies and saves as CSV: the rows of the current filter, every page of
// them, with cells a spreadsheet would run as formulas defused.
import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

// The traffic block draws a chart; Chart.js needs a real canvas, so a stand-in draws nothing.
vi.mock("chart.js", () => {
  class Chart {
    constructor(canvas, config) {
      this.data = config.data;
      this.options = config.options;
    }
    update() {}
    destroy() {}
    static register() {}
  }
  return { Chart, registerables: [] };
});

const SHOP = "6281234567890@s.whatsapp.net";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
});

const sent = (id, text) => ({
  id,
  sent_at: "20 Mar 2026 10.00",
  sent_via: "broadcast",
  sent_by_name: "",
  device_jid: SHOP,
  device_name: "CS Toko",
  chat_jid: "62811@s.whatsapp.net",
  chat_name: "Ani",
  media_type: "",
  text,
  status: "read",
});
const verification = (id, reference) => ({
  id,
  created_at: "20/03/26 10.00",
  device_jid: SHOP,
  code: "482913",
  reference,
  status: "confirmed",
  expires_at: "2026-03-20T03:05:00Z",
  phone: "",
  confirmed_phone: "62811",
  confirmed_at: "2026-03-20T03:01:00Z",
});
const activity = (id, path) => ({
  id,
  f_created_at: "20 Mar 2026 10.00",
  actor: { type: "api_key", name: "Kasir" },
  action: "api_key.revoked",
  request_body: "",
  method: "DELETE",
  path,
  status_code: 200,
});

// [table, module, list path, pages of rows, file name, CSV lines]
const LISTS = [
  [
    "sent messages",
    () => import("./SentPanel.vue"),
    "/api/wa/sent-messages",
    [[sent(1, "Halo, Kak"), sent(2, "=HYPERLINK(1)")], [sent(3, "Terakhir")]],
    /^pelaso-sent-messages-\d{4}-\d{2}-\d{2}\.csv$/,
    [
      "sent_at,device,chat,chat_name,sent_by,media_type,text,status",
      '20 Mar 2026 10.00,CS Toko,62811,Ani,Broadcast,,"Halo, Kak",read',
      "20 Mar 2026 10.00,CS Toko,62811,Ani,Broadcast,,'=HYPERLINK(1),read",
      "20 Mar 2026 10.00,CS Toko,62811,Ani,Broadcast,,Terakhir,read",
    ],
  ],
  [
    "verifications",
    () => import("./VerificationsPanel.vue"),
    "/api/org/verifications",
    [[verification(1, "order-1")], [verification(2, "@cmd")]],
    /^pelaso-verifications-\d{4}-\d{2}-\d{2}\.csv$/,
    [
      "created_at,device,code,reference,status,expires_at,phone,confirmed_phone,confirmed_at",
      "20/03/26 10.00,CS Toko,482913,order-1,confirmed,2026-03-20T03:05:00Z,,62811,2026-03-20T03:01:00Z",
      "20/03/26 10.00,CS Toko,482913,'@cmd,confirmed,2026-03-20T03:05:00Z,,62811,2026-03-20T03:01:00Z",
    ],
  ],
  [
    "activity",
    () => import("./ActivityPanel.vue"),
    "/api/org/activity",
    [[activity(1, "/api/org/api-keys/1")], [activity(2, "/api/org/api-keys/2")]],
    /^pelaso-activity-\d{4}-\d{2}-\d{2}\.csv$/,
    [
      "created_at,actor,actor_type,actor_email,action,method,path,status_code",
      "20 Mar 2026 10.00,Kasir,api_key,,Mencabut API key,DELETE,/api/org/api-keys/1,200",
      "20 Mar 2026 10.00,Kasir,api_key,,Mencabut API key,DELETE,/api/org/api-keys/2,200",
    ],
  ],
];

// A service paging `pages` by the query's page; `hold(query)` may delay an answer.
async function open(load, path, pages, hold = null, respond = null) {
  const writeText = vi.fn(async () => {});
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  const host = installFakeHost({
    Call: async (method, called, query) => {
      if (called === "/api/wa/devices") return { data: [{ jid: SHOP, name: "CS Toko" }] };
      if (called === "/api/org/members") return { data: [] };
      if (called !== path) throw `tidak ada: ${called}`;
      if (respond) return { data: respond() };
      await hold?.(query);
      const n = Number(query.page ?? 1);
      const rows = pages[n - 1] ?? [];
      return {
        data: rows,
        meta: { current_page: n, last_page: pages.length, from: 1, to: 1, total: 3 },
      };
    },
    SaveText: () => true,
  });
  const org = await import("../../stores/org.js");
  org.setOrgs(
    [
      { id: "o1", is_owner: true },
      { id: "o2", is_owner: true },
    ],
    "o1",
  );
  const { toastList } = await import("../../stores/toast.js");
  const { default: Panel } = await load();
  wrapper = mount(Panel);
  await flushPromises();
  return { host, org, toastList, writeText };
}
const button = (text) => wrapper.findAll("button").find((b) => b.text() === text);

describe("report lists as CSV", () => {
  it.each(LISTS)(
    "%s: every page of the filter is saved",
    async (_, load, path, pages, name, lines) => {
      const { host } = await open(load, path, pages);
      await button("⬇ Ekspor CSV").trigger("click");
      await flushPromises();
      const exports = host.calls.filter((c) => c.args[1] === path && c.args[2].per_page === "100");
      expect(exports.map((c) => c.args[2].page)).toEqual(["1", "2"]);
      const [file, text] = host.calls.find((c) => c.method === "SaveText").args;
      expect(file).toMatch(name);
      expect(text).toBe(`\uFEFF${lines.join("\r\n")}`);
    },
  );

  it.each(LISTS)(
    "%s: the copy holds the same rows without the mark",
    async (_, load, path, pages, name, lines) => {
      const { writeText, toastList } = await open(load, path, pages);
      await button("Salin CSV").trigger("click");
      await flushPromises();
      expect(writeText).toHaveBeenCalledWith(lines.join("\r\n"));
      expect(toastList.map((t) => t.text)).toContain("CSV disalin");
    },
  );

  it("the export carries the filter shown, and is dropped when the organisation changes", async () => {
    let release = null;
    const { host, org } = await open(
      () => import("./SentPanel.vue"),
      "/api/wa/sent-messages",
      LISTS[0][3],
      (query) =>
        query.per_page === "100" && query.page === "2"
          ? new Promise((resolve) => (release = resolve))
          : null,
    );
    await wrapper.get('select[aria-label="Status"]').setValue("read");
    await flushPromises();
    await button("⬇ Ekspor CSV").trigger("click");
    await flushPromises();
    const exports = host.calls.filter((c) => c.args[2]?.per_page === "100");
    expect(exports.map((c) => c.args[2])).toEqual([
      { page: "1", per_page: "100", status: "read" },
      { page: "2", per_page: "100", status: "read" },
    ]);
    org.orgStore.id = "o2";
    await flushPromises();
    release();
    await flushPromises();
    expect(host.calls.some((c) => c.method === "SaveText")).toBe(false);
  });
});

describe("traffic by device as CSV", () => {
  it("saves and copies the table's rows with their totals", async () => {
    const answer = {
      summary: { incoming: 5, outgoing: 7, chats: 2 },
      trend: [],
      by_device: [
        { device_jid: SHOP, name: "CS Toko", incoming: 1200, outgoing: 800 },
        { device_jid: "6281298765432@s.whatsapp.net", name: "-Gudang", incoming: 3, outgoing: 0 },
      ],
    };
    const { host, writeText } = await open(
      () => import("./TrafficPanel.vue"),
      "/api/wa/traffic",
      [],
      null,
      () => answer,
    );
    const lines = [
      "device,number,incoming,outgoing,total",
      "CS Toko,6281234567890,1200,800,2000",
      "'-Gudang,6281298765432,3,0,3",
    ];
    await button("Salin CSV").trigger("click");
    await flushPromises();
    expect(writeText).toHaveBeenCalledWith(lines.join("\r\n"));
    await button("⬇ Ekspor CSV").trigger("click");
    await flushPromises();
    const [file, text] = host.calls.find((c) => c.method === "SaveText").args;
    expect(file).toMatch(/^pelaso-traffic-24h-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(text).toBe(`\uFEFF${lines.join("\r\n")}`);
  });
});
