import { afterEach, describe, expect, test } from "vitest";
import { mount } from "@vue/test-utils";
import { h, nextTick } from "vue";
import DataTable from "./DataTable.vue";

const LONG = `Toko ${"Sumber Rejeki ".repeat(11)}`.trim();
const COLUMNS = [
  { label: "Nama", key: "name", clip: "12em" },
  { label: "Kota", key: "city" },
  { label: "Aksi", srOnly: true },
];
const ROWS = [
  { id: 1, name: LONG, city: "Bandung" },
  { id: 2, name: "Ani", city: "Solo" },
];

let wrapper;
afterEach(() => wrapper?.unmount());

const table = (props, slots) => {
  wrapper = mount(DataTable, { props: { columns: COLUMNS, ...props }, slots });
  return wrapper;
};
const bodyTexts = () => wrapper.findAll("tbody tr").map((tr) => tr.text());

describe("DataTable", () => {
  test("the header names every column, an actions column for screen readers only", () => {
    table({ rows: ROWS });
    expect(wrapper.findAll("th").map((th) => th.text())).toEqual(["Nama", "Kota", "Aksi"]);
    expect(wrapper.findAll("th")[2].find(".sr-only").exists()).toBe(true);
  });

  // [case, props, what the body shows]
  test.each([
    ["loading, nothing yet", { rows: [], loading: true }, ["Memuat…"]],
    ["empty", { rows: [], empty: "Belum ada aturan." }, ["Belum ada aturan."]],
    [
      "failed",
      { rows: [], error: "Server sibuk", what: "Aktivitas" },
      ["Aktivitas tidak bisa dimuat.Server sibuk"],
    ],
    ["failed while retrying", { rows: [], error: "Server sibuk", loading: true }, ["Memuat…"]],
    ["reloading with rows", { rows: ROWS.slice(1), loading: true }, ["AniSolo"]],
    [
      "failed with older rows",
      { rows: ROWS.slice(1), error: "Server sibuk", what: "Kontak" },
      ["AniSolo", "Kontak tidak bisa dimuat.Server sibuk"],
    ],
  ])("%s", (_, props, shown) => {
    table(props);
    expect(bodyTexts()).toEqual(shown);
  });

  test("the failed row is announced, the loading row is a status", () => {
    table({ rows: [], error: "Server sibuk" });
    expect(wrapper.find("[role=alert]").exists()).toBe(true);
    table({ rows: [], loading: true });
    expect(wrapper.find("[role=status]").text()).toBe("Memuat…");
  });

  test("dims the rows while reloading and puts the pager below the table", () => {
    table({ rows: ROWS, dim: true }, { pager: () => h("nav", { class: "pg" }, "1–2 dari 2") });
    expect(wrapper.find(".table-wrap").classes()).toContain("dim");
    expect(wrapper.find(".table-wrap .pg").exists()).toBe(false);
    expect(wrapper.find(".pg").text()).toBe("1–2 dari 2");
  });

  test("a long cell is cut with its whole text on hover and in the page", async () => {
    table({ rows: ROWS });
    await nextTick();
    const cell = wrapper.find("tbody tr td .clip");
    expect(cell.attributes("title")).toBe(LONG);
    expect(cell.text()).toBe(LONG);
    expect(cell.attributes("style")).toContain("max-width: 12em");
  });

  test("cells come from the row slot, or a column's own slot", () => {
    table(
      {
        rows: ROWS,
        rowClass: (row) => ({ off: row.id === 2 }),
        rowAttrs: (row) => ({ "data-key": row.id }),
      },
      { "cell-city": ({ value }) => `kota ${value}` },
    );
    expect(bodyTexts()[1]).toBe("Anikota Solo");
    expect(wrapper.findAll("tbody tr")[1].classes()).toContain("off");
    expect(wrapper.find('tr[data-key="2"]').text()).toBe("Anikota Solo");
    table({ rows: ROWS }, { row: ({ row }) => h("td", `#${row.id}`) });
    expect(bodyTexts()).toEqual(["#1", "#2"]);
  });

  test("the empty row carries the screen's own next step", () => {
    table(
      { rows: [], empty: "Belum ada flow" },
      { empty: () => h("button", "+ Buat flow pertama") },
    );
    expect(wrapper.find("tbody button").text()).toBe("+ Buat flow pertama");
    table({ rows: [] });
    expect(wrapper.find(".extra").exists()).toBe(false);
  });
});
