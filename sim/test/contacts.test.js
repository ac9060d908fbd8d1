import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { AGENT, KLINIK, SUPERVISOR, assertFailure, useSim } from "./support/sim.js";
import { NO_PERMISSION, inboxCaller } from "./inbox-support.js";

const api = useSim();
const LIST = "/api/org/contacts";

async function page(caller, query = {}) {
  const res = await caller.get(LIST, query);
  assert.equal(res.status, 200, res.text);
  return { data: res.body.payload.data, meta: res.body.payload.meta };
}

describe("contacts list", () => {
  test("pages saved contacts and unsaved chat numbers together, newest chat first", async () => {
    const owner = await inboxCaller(api);
    const first = await page(owner);
    assert.equal(first.data.length, 10);
    assert.deepEqual(
      { ...first.meta, total: undefined },
      {
        current_page: 1,
        last_page: first.meta.last_page,
        per_page: 10,
        from: 1,
        to: 10,
        total: undefined,
      },
    );
    const all = await page(owner, { per_page: 100 });
    assert.equal(all.data.length, first.meta.total);
    const saved = all.data.filter((c) => c.id);
    const unsaved = all.data.filter((c) => !c.id);
    assert.ok(saved.length >= 8 && unsaved.length >= 10, `${saved.length} / ${unsaved.length}`);
    // Unsaved numbers still carry their chat figures and a name from the chat.
    assert.ok(unsaved.every((c) => c.stats.message_count > 0 && c.stats.last_device_jid !== ""));
    assert.ok(unsaved.some((c) => c.name !== ""));
    assert.ok(saved.some((c) => c.tags.includes("pelanggan-setia") && c.custom.kota));
    assert.deepEqual(Object.keys(first.data[0].stats).sort(), [
      "f_last_chat_at",
      "last_device_jid",
      "message_count",
    ]);
    const last = await page(owner, { page: first.meta.last_page });
    assert.equal(last.meta.to, first.meta.total);
  });

  test("search and tag filter", async () => {
    const owner = await inboxCaller(api);
    const { data: all } = await page(owner, { per_page: 100 });
    const someone = all.find((c) => c.id && c.email);
    const cases = [
      [{ search: someone.email.toUpperCase() }, (c) => c.phone === someone.phone],
      [{ search: `0${someone.phone.slice(2)}` }, (c) => c.phone === someone.phone],
      [{ tag: "pelanggan-setia" }, (c) => c.tags.includes("pelanggan-setia")],
      [{ search: "zzz-tidak-ada" }, () => false],
    ];
    for (const [query, fits] of cases) {
      const { data, meta } = await page(owner, { ...query, per_page: 100 });
      assert.deepEqual(
        data.map((c) => c.phone),
        all.filter(fits).map((c) => c.phone),
        JSON.stringify(query),
      );
      assert.equal(meta.total, data.length);
    }
    const tags = await owner.data(owner.get(`${LIST}/tags`));
    assert.deepEqual(tags, ["baru", "pelanggan-setia"]);
  });
});

describe("contact changes", () => {
  test("groups add and remove a tag, saving an unsaved number; delete keeps it as unsaved", async () => {
    const owner = await inboxCaller(api);
    const { data } = await page(owner, { per_page: 100 });
    const saved = data.find((c) => c.id);
    const unsaved = data.find((c) => !c.id);
    const phones = [saved.phone, unsaved.phone];
    await owner.data(owner.send("POST", `${LIST}/groups`, { phones, add: " Desa Sukamaju " }));
    let rows = (await page(owner, { tag: "Desa Sukamaju" })).data;
    assert.deepEqual(rows.map((c) => c.phone).sort(), [...phones].sort());
    assert.ok(
      rows.every((c) => c.id),
      "both are saved now",
    );
    assert.ok((await owner.data(owner.get(`${LIST}/tags`))).includes("Desa Sukamaju"));

    await owner.data(
      owner.send("POST", `${LIST}/groups`, { phones: [saved.phone], remove: "Desa Sukamaju" }),
    );
    rows = (await page(owner, { tag: "Desa Sukamaju" })).data;
    assert.deepEqual(
      rows.map((c) => c.phone),
      [unsaved.phone],
    );

    await owner.data(owner.send("DELETE", `${LIST}/${saved.id}`));
    const after = (await page(owner, { search: saved.phone })).data;
    assert.equal(after.length, 1);
    assert.equal(after[0].id, undefined, "the number stays, as unsaved");
    assertFailure(await owner.send("DELETE", `${LIST}/${saved.id}`), 404, "Kontak tidak ditemukan");
  });

  test("bad group calls are refused", async () => {
    const owner = await inboxCaller(api);
    for (const body of [
      { phones: [], add: "x" },
      { phones: ["62812"], add: "x" },
      { phones: ["6281200000001"], add: "  " },
      { phones: ["6281200000001"], add: "x".repeat(31) },
    ]) {
      const res = await owner.send("POST", `${LIST}/groups`, body);
      assert.equal(res.status, 422, JSON.stringify(body));
    }
  });

  test("reading needs no contact right; changes and the export do", async () => {
    const agent = await inboxCaller(api, { who: AGENT });
    assert.equal((await agent.get(LIST)).status, 200);
    assert.equal((await agent.get(`${LIST}/tags`)).status, 200);
    assertFailure(await agent.get(`${LIST}/export`), 403, NO_PERMISSION);
    assertFailure(
      await agent.send("POST", `${LIST}/groups`, { phones: ["6281200000001"], add: "x" }),
      403,
      NO_PERMISSION,
    );
    assertFailure(await agent.send("DELETE", `${LIST}/ct-6281200000001`), 403, NO_PERMISSION);
    const supervisor = await inboxCaller(api, { who: SUPERVISOR });
    assert.equal((await supervisor.get(`${LIST}/export`)).status, 200);
  });
});

describe("contacts export", () => {
  test("is the filtered list as CSV with formulas defused", async () => {
    const owner = await inboxCaller(api);
    await owner.data(
      owner.send("PUT", LIST, {
        phone: "6281200000001",
        name: '=HYPERLINK("http://x")',
        company: "-2+3",
        notes: "@SUM(A1)\nbaris dua",
        tags: ["ekspor"],
      }),
    );
    const res = await owner.get(`${LIST}/export`, { tag: "ekspor" });
    assert.equal(res.status, 200);
    assert.match(res.headers.get("content-type"), /^text\/csv/);
    const lines = res.text.replace(/^\uFEFF/, "").split("\r\n");
    assert.equal(lines[0], "Nama,Nomor,Email,Perusahaan,Tag,Catatan,Jumlah pesan");
    assert.equal(
      lines[1],
      `"'=HYPERLINK(""http://x"")",6281200000001,,'-2+3,ekspor,"'@SUM(A1)\nbaris dua",0`,
    );
    assert.equal(lines.length, 3);
  });
});

describe("phone-book sync", () => {
  test("synced, then cooldown with the seconds left; none without a connected phone", async () => {
    const owner = await inboxCaller(api);
    const sync = (caller) => caller.data(caller.send("POST", "/api/wa/contacts/sync"));
    assert.deepEqual(await sync(owner), {
      synced: 1,
      cooldown: false,
      retry_after: 0,
      failed: false,
    });
    const again = await sync(owner);
    assert.equal(again.cooldown, true);
    assert.ok(again.retry_after > 290 && again.retry_after <= 300, String(again.retry_after));
    await api.control("POST", "/inbox/device", {
      device_jid: "6281398765432@s.whatsapp.net",
      connected: false,
    });
    await api.control("POST", "/inbox/device", {
      device_jid: "6287755667788@s.whatsapp.net",
      connected: false,
    });
    const clinic = await inboxCaller(api, { org: KLINIK });
    const none = await sync(clinic);
    assert.equal(none.synced, 0);
    assert.equal(none.cooldown, false);
    assert.equal(none.failed, false);
  });
});
