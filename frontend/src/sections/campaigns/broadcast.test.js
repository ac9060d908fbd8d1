import { describe, expect, test } from "vitest";
import {
  atOnceWarning,
  createRequest,
  finishEstimate,
  formHasInput,
  loadCleanup,
  pacingProblem,
  parseRecipients,
  parseStrip,
  previewNotes,
  recipientRows,
  saveCleanup,
  summaryLine,
} from "./broadcast.js";
import { toCsv } from "../../format/report.js";

const PACING = {
  daily_min: 10,
  daily_max: 15,
  window_start: "09:00",
  window_end: "17:00",
  days: [1, 2, 3, 4, 5, 6],
};

describe("pacing", () => {
  test.each([
    [{}, ""],
    [
      { window_end: "09:30" },
      "Rentang jam ini hanya muat 11 pesan per hari (jarak 3 menit). Perlebar jamnya atau kecilkan maksimalnya.",
    ],
    [{ window_end: "09:42" }, ""],
    [{ daily_min: "" }, "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal."],
    [{ daily_min: 0 }, "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal."],
    [{ daily_min: 16 }, "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal."],
    [{ daily_min: -5 }, "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal."],
    [
      { daily_max: 501, window_end: "23:59" },
      "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal.",
    ],
    [{ daily_min: 10.5 }, "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal."],
    [{ window_end: "09:00" }, "Jam selesai harus setelah jam mulai."],
    [{ window_start: "" }, "Jam selesai harus setelah jam mulai."],
    [{ days: [] }, "Pilih minimal satu hari."],
  ])("%o", (change, message) => {
    expect(pacingProblem({ ...PACING, ...change })).toBe(message);
  });

  test("finish estimate counts only sending days from the start date", () => {
    const saturday = new Date(2026, 0, 3, 8);
    const estimate = finishEstimate(25, PACING, saturday);
    expect([estimate.getDay(), estimate.getDate()]).toEqual([1, 5]);
    expect(finishEstimate(0, PACING, saturday)).toBeNull();
    expect(finishEstimate(5, { ...PACING, days: [] }, saturday)).toBeNull();
  });

  test("summary line for at once and for gradual sending", () => {
    expect(summaryLine("now", 100, PACING)).toBe("100 nomor · selesai sekitar 23 menit");
    expect(summaryLine("now", 1, PACING)).toBe("1 nomor · selesai sekitar 1 menit");
    expect(summaryLine("now", 0, PACING)).toBe("");
    expect(summaryLine("paced", 0, PACING)).toBe("10–15 pesan per hari");
    expect(summaryLine("paced", 25, PACING, new Date(2026, 0, 3))).toBe(
      "25 nomor · 10–15 per hari · ±2 hari kirim, selesai sekitar 5 Januari 2026",
    );
  });

  test.each([
    // Numbers are grouped the Indonesian way; long runs read in hours or days.
    ["now", 1000, "1.000 nomor · selesai sekitar 3 jam 53 menit"],
    ["now", 10000, "10.000 nomor · selesai sekitar 1 hari 15 jam"],
    ["now", 257, "257 nomor · selesai sekitar 1 jam"],
    ["now", 300, "300 nomor · selesai sekitar 1 jam 10 menit"],
    ["now", 6172, "6.172 nomor · selesai sekitar 1 hari"],
    ["paced", 10000, "10.000 nomor · 10–15 per hari · ±800 hari kirim, selesai sekitar"],
  ])("summary of %s to %i numbers", (mode, count, start) => {
    expect(summaryLine(mode, count, PACING, new Date(2026, 0, 3))).toMatch(new RegExp(`^${start}`));
  });

  test.each([
    ["now", 1000, false],
    ["now", 1001, true],
    ["paced", 5000, false],
  ])("sending %s to %i numbers warns first: %s", (mode, count, warns) => {
    const warning = atOnceWarning(mode, count);
    expect(warning !== null).toBe(warns);
    if (warns) expect(warning.body).toContain(`${count.toLocaleString("id-ID")} nomor`);
  });
});

describe("recipients", () => {
  test("pasted lines become phone and name; lines without a number are dropped", () => {
    const text =
      'Budi,tanpa nomor\n0812 3456, "Budi Santoso"\n62811;Ani;Wijaya\n\n 62813\t Sari \r';
    expect(parseRecipients(text)).toEqual([
      { phone: "0812 3456", name: "Budi Santoso" },
      { phone: "62811", name: "Ani Wijaya" },
      { phone: "62813", name: "Sari" },
    ]);
  });

  test("CSV rows escape formula starts and quote commas", () => {
    const rows = recipientRows([
      { phone: "62811", name: "=SUM(A1)", status: "sent", ticks: "read", error: "", sent_at: null },
      { phone: "62812", name: "Budi, S.E.", status: "failed" },
    ]);
    expect(toCsv(rows)).toBe(
      'phone,name,status,ticks,error,sent_at\r\n62811,\'=SUM(A1),sent,read,,\r\n62812,"Budi, S.E.",failed,,,',
    );
  });
});

describe("name clean-up and preview notes", () => {
  test("only the first 20 texts are sent; the setting survives in storage", () => {
    const parts = Array.from({ length: 25 }, (_, i) => `t${i}`).join(", ");
    expect(parseStrip(parts)).toHaveLength(20);
    const store = new Map();
    const storage = { getItem: (k) => store.get(k) ?? null, setItem: (k, v) => store.set(k, v) };
    saveCleanup("Customer - , (Cust),", true, storage);
    expect(loadCleanup(storage)).toEqual({ strip: "Customer -, (Cust)", firstOnly: true });
    const broken = {
      getItem: () => "{",
      setItem: () => {
        throw new Error("full");
      },
    };
    expect(loadCleanup(broken)).toEqual({ strip: "", firstOnly: false });
    expect(() => saveCleanup("x", false, broken)).not.toThrow();
  });

  test.each([
    [
      "list",
      "Customer - Iqbal",
      "Iqbal",
      [
        "Contoh memakai nama penerima pertama: Customer - Iqbal. Tiap penerima mendapat namanya sendiri.",
        'Nama dirapikan: "Customer - Iqbal" jadi "Iqbal".',
      ],
    ],
    [
      "label",
      "Budi",
      undefined,
      [
        'Contoh memakai nama "Budi". Saat dikirim, tiap penerima mendapat nama dari kontak atau chatnya.',
      ],
    ],
    [
      "pick",
      "Cust",
      "",
      [
        "Contoh memakai nama penerima pertama: Cust. Tiap penerima mendapat namanya sendiri.",
        '"Cust" jadi kosong setelah dirapikan, jadi memakai nama cadangan.',
      ],
    ],
    [
      "list",
      "",
      "",
      [
        "Penerima belum punya nama, jadi variabel nama memakai cadangannya (atau kosong). Tambahkan nama setelah koma, atau isi nama kontaknya.",
      ],
    ],
  ])("%s with %o", (mode, name, returned, notes) => {
    expect(previewNotes(mode, name, returned)).toEqual(notes);
  });
});

describe("the form's request and unsaved input", () => {
  const blank = {
    device: "d",
    name: "",
    text: "",
    list: "",
    mode: "list",
    label: "",
    groups: [],
    knownOnly: true,
    strip: "",
    firstOnly: false,
    schedule: "",
    sendMode: "now",
    pacing: { ...PACING },
    file: null,
  };

  test("each audience mode sends exactly one audience; pacing numbers as numbers", () => {
    const base = { ...blank, name: " Promo ", text: "Hai", list: "0812,Budi" };
    expect(createRequest(base, {})).toMatchObject({
      name: "Promo",
      recipients: [{ phone: "0812", name: "Budi" }],
    });
    const label = createRequest({ ...base, mode: "label", label: "vip" }, {});
    expect([label.label, label.recipients, label.pacing]).toEqual(["vip", undefined, undefined]);
    expect(createRequest({ ...base, mode: "pick" }, { 62811: "Ani" }).recipients).toEqual([
      { phone: "62811", name: "Ani" },
    ]);
    const paced = createRequest(
      { ...base, sendMode: "paced", pacing: { ...PACING, daily_min: "3", daily_max: "4" } },
      {},
    );
    expect(paced.pacing).toMatchObject({ daily_min: 3, daily_max: 4, days: PACING.days });
  });

  test("a prefill alone is not input; anything typed or chosen is", () => {
    const draft = { name: "Follow-up", recipients: [{ phone: "62811", name: "" }] };
    const prefilled = { ...blank, name: "Follow-up", list: "62811" };
    expect(formHasInput(prefilled, {}, draft)).toBe(false);
    for (const change of [
      { text: "x" },
      { list: "62811\n62812" },
      { groups: ["a"] },
      { label: "vip" },
      { name: "Lain" },
    ]) {
      expect(formHasInput({ ...prefilled, ...change }, {}, draft), JSON.stringify(change)).toBe(
        true,
      );
    }
    expect(formHasInput(blank, { 62811: "" }, null)).toBe(true);
  });
});
