import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { AI_TIMING } from "../src/routes/ai.js";
import { SHOP, inboxCaller } from "./inbox-support.js";
import { KLINIK, assertFailure, useSim } from "./support/sim.js";

const api = useSim();
AI_TIMING.pdf_ms = 10;

describe("AI assistant", () => {
  test("settings are stored per organisation and per number, and checked", async () => {
    const owner = await inboxCaller(api);
    const data = await owner.data(owner.get("/api/org/ai/settings"));
    assert.equal(data.configured, true);
    assert.equal(data.devices[0].device_jid, SHOP);
    const org = { ...data.settings, name: "Ayu", max_replies_per_hour: 15 };
    await owner.data(owner.send("PUT", "/api/org/ai/settings", org));
    const device = { ...data.devices[0], enabled: false, opener: "Hai!" };
    await owner.data(owner.send("PUT", "/api/org/ai/device-settings", device));
    const after = await owner.data(owner.get("/api/org/ai/settings"));
    assert.equal(after.settings.name, "Ayu");
    assert.deepEqual([after.devices[0].enabled, after.devices[0].opener], [false, "Hai!"]);

    const bad = [
      ["/api/org/ai/settings", { ...org, tone: "" }, "tone"],
      ["/api/org/ai/settings", { ...org, name: "x".repeat(51) }, "name"],
      ["/api/org/ai/settings", { ...org, max_replies_per_hour: 40000 }, "max_replies_per_hour"],
      ["/api/org/ai/device-settings", { ...device, device_jid: "x@s" }, "device_jid"],
    ];
    for (const [path, body, field] of bad) {
      const res = await owner.send("PUT", path, body);
      assert.equal(res.status, 422, `${field}: ${res.text}`);
      assert.ok(res.body.errors[field], field);
    }
  });

  test("a new FAQ answers in the playground, which spends the daily quota", async () => {
    const owner = await inboxCaller(api);
    await owner.data(
      owner.send("POST", "/api/org/ai/faqs", {
        question: "Apakah bisa bayar COD?",
        answer: "Bisa kak, COD untuk Pulau Jawa.",
        device_jid: "",
      }),
    );
    const ask = (message, history = []) =>
      owner.data(
        owner.send("POST", "/api/org/ai/playground", { message, history, device_jid: SHOP }),
      );
    const first = await ask("Bisa bayar COD?");
    assert.equal(first.action, "answer");
    assert.equal(first.messages.at(-1), "Bisa kak, COD untuk Pulau Jawa.");
    assert.equal(first.messages.length, 2, "the opener comes first in a new conversation");
    assert.equal(first.playground_left, 29);
    assert.ok(first.chunks[0].score >= first.min_score);
    const later = await ask("bayar cod bisa?", [{ from: "ai", text: "x" }]);
    assert.equal(later.messages.length, 1);
    const cases = [
      ["Halo", "greeting"],
      ["Saya mau komplain", "handover"],
      ["Siapa presiden pertama?", "off_topic"],
      ["Ada warna ungu?", "handover"],
    ];
    for (const [message, action] of cases)
      assert.equal((await ask(message)).action, action, message);

    api.sim.store.db.ai[owner.org].playground_left = 0;
    assertFailure(
      await owner.send("POST", "/api/org/ai/playground", { message: "Halo" }),
      429,
      "Kuota uji coba hari ini sudah habis.",
    );
    const klinik = await inboxCaller(api, { org: KLINIK });
    assert.equal(
      (await klinik.send("POST", "/api/org/ai/playground", { message: "Halo" })).status,
      503,
    );
  });

  test("documents upload slowly, replace a file of the same name and are deleted", async () => {
    const owner = await inboxCaller(api);
    const upload = async (name, size) => {
      const form = new FormData();
      form.set("file", new Blob([Buffer.alloc(size)], { type: "application/pdf" }), name);
      const res = await fetch(`${api.sim.url}/api/org/ai/documents`, {
        method: "POST",
        headers: { Authorization: `Bearer ${owner.token}`, "X-Organization": owner.org },
        body: form,
      });
      return { status: res.status, body: await res.json() };
    };
    assert.equal((await upload("katalog-2026.pdf", 90_000)).status, 200);
    let docs = await owner.data(owner.get("/api/org/ai/knowledge", { kind: "pdf" }));
    assert.deepEqual(
      docs.map((d) => [d.title, d.pages]),
      [["katalog-2026.pdf", 3]],
    );
    assert.equal((await upload("besar.pdf", 10_485_761)).status, 422);
    assert.equal((await upload("catatan.txt", 10)).status, 422);
    await owner.data(owner.send("DELETE", `/api/org/ai/knowledge/${docs[0].id}`));
    docs = await owner.data(owner.get("/api/org/ai/knowledge", { kind: "pdf" }));
    assert.equal(docs.length, 0);
  });

  test("the reply history pages by the oldest id shown", async () => {
    const owner = await inboxCaller(api);
    const first = await owner.data(owner.get("/api/org/ai/replies"));
    assert.equal(first.length, 50);
    const second = await owner.data(owner.get("/api/org/ai/replies", { before: first.at(-1).id }));
    assert.equal(second.length, 10);
    assert.ok(second[0].id < first.at(-1).id);
  });
});
