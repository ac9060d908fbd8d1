import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

afterEach(removeFakeHost);

// The helpers with a fake host whose Call / CallForm / SaveFrom answer `page`.
async function withHost(answer = { data: null, meta: null }) {
  const host = installFakeHost({
    Call: () => answer,
    CallForm: () => answer,
    SaveFrom: () => true,
  });
  return { host, api: await import("./call.js") };
}

describe("cleanQuery", () => {
  it("drops blank values and writes booleans as 1/0", async () => {
    const { cleanQuery } = await import("./call.js");
    expect(
      cleanQuery({
        q: "",
        label: null,
        device: undefined,
        unanswered: false,
        offset: 0,
        mine: true,
      }),
    ).toEqual({
      unanswered: "0",
      offset: "0",
      mine: "1",
    });
  });

  it.each([
    ["nothing", undefined, {}],
    ["null", null, {}],
    ["numbers and text", { page: 2, q: "a b" }, { page: "2", q: "a b" }],
  ])("turns %s into a text map", async (_, query, expected) => {
    const { cleanQuery } = await import("./call.js");
    expect(cleanQuery(query)).toEqual(expected);
  });
});

describe("buildUrl", () => {
  it.each([
    ["an empty query", "/api/wa/devices", {}, "/api/wa/devices"],
    ["only blank values", "/api/wa/devices", { q: "", x: null }, "/api/wa/devices"],
    [
      "a blank inside a value",
      "/api/contacts",
      { q: "budi santoso", page: 2 },
      "/api/contacts?q=budi+santoso&page=2",
    ],
    ["characters that need escaping", "/api/contacts", { q: "a&b=c" }, "/api/contacts?q=a%26b%3Dc"],
    ["a boolean", "/api/reports/export", { all: true }, "/api/reports/export?all=1"],
  ])("with %s", async (_, path, query, expected) => {
    const { buildUrl } = await import("./call.js");
    expect(buildUrl(path, query)).toBe(expected);
  });
});

describe("calls over the generic bridge", () => {
  it("callApi sends the cleaned query and the body as JSON text, resolving to data", async () => {
    const { host, api } = await withHost({ data: { id: 7 }, meta: null });
    await expect(
      api.callApi("PATCH", "/api/wa/devices", {
        query: { force: true, q: "" },
        body: { device_jid: "d", relays: [] },
      }),
    ).resolves.toEqual({ id: 7 });
    await api.callApi("DELETE", "/api/labels/3");

    expect(host.calls.map((c) => c.args)).toEqual([
      ["PATCH", "/api/wa/devices", { force: "1" }, '{"device_jid":"d","relays":[]}'],
      ["DELETE", "/api/labels/3", {}, ""],
    ]);
  });

  it.each([
    ["no data", { data: null, meta: null }],
    ["no answer at all", null],
  ])("callApi resolves to null for %s", async (_, answer) => {
    const { api } = await withHost(answer);
    await expect(api.callApi("GET", "/api/x")).resolves.toBeNull();
  });

  it.each([
    ["without payload", null, { data: [], meta: null }],
    ["without data", { meta: { total: 0 } }, { data: [], meta: { total: 0 } }],
    [
      "with a page",
      { data: [{ id: 1 }], meta: { last_page: 3 } },
      { data: [{ id: 1 }], meta: { last_page: 3 } },
    ],
  ])("callPage %s", async (_, answer, expected) => {
    const { host, api } = await withHost(answer);
    await expect(api.callPage("/api/contacts", { page: 1, q: "" })).resolves.toEqual(expected);
    expect(host.calls[0].args).toEqual(["GET", "/api/contacts", { page: "1" }, ""]);
  });

  it("callForm cleans the fields but passes the files unchanged", async () => {
    const { host, api } = await withHost({ data: { ok: 1 } });
    await expect(
      api.callForm(
        "POST",
        "/api/broadcasts",
        { name: "Promo", draft: false, note: null },
        { file: "/tmp/a b.csv" },
      ),
    ).resolves.toEqual({ ok: 1 });
    await api.callForm("POST", "/api/flows/import");
    expect(host.calls.map((c) => c.args)).toEqual([
      ["POST", "/api/broadcasts", { name: "Promo", draft: "0" }, { file: "/tmp/a b.csv" }],
      ["POST", "/api/flows/import", {}, {}],
    ]);
  });

  it("saveFrom resolves to the host's answer", async () => {
    const { host, api } = await withHost();
    await expect(
      api.saveFrom("/api/reports/export", { from: "2024-01-01", to: "" }, "laporan.csv"),
    ).resolves.toBe(true);
    expect(host.calls[0].args).toEqual([
      "/api/reports/export",
      { from: "2024-01-01" },
      "laporan.csv",
    ]);
  });

  it("rejects with the host's text", async () => {
    const host = installFakeHost({
      Call: () => {
        throw "alamat API tidak diizinkan";
      },
    });
    const api = await import("./call.js");
    await expect(api.callApi("GET", "/api/auth/me")).rejects.toThrow("alamat API tidak diizinkan");
    expect(host.calls).toHaveLength(1);
  });
});
