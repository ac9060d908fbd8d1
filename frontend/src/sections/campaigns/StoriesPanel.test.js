import { afterEach, describe, expect, test, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { KeepAlive, defineComponent, h, ref } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const HOUR = 3_600_000;
let wrapper;

afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  document.body.innerHTML = "";
});

const story = (fields) => ({
  device_jid: SHOP,
  text: "Promo",
  background: "#123",
  media_mime: "",
  scheduled_at: new Date(Date.now() - 2 * HOUR).toISOString(),
  sent_at: null,
  error: "",
  views: 0,
  ...fields,
});

async function start({ stories, views = [], devices = [{ jid: SHOP, name: "CS" }] }) {
  const host = installFakeHost({
    Call: (method, path) => {
      if (path === "/api/org/stories")
        return { data: { stories: stories(), backgrounds: ["#123"] } };
      if (path === "/api/wa/devices") return { data: devices };
      if (path.endsWith("/views")) return { data: views };
      throw `tidak ada: ${method} ${path}`;
    },
  });
  const core = await import("../../core.js");
  core.setOrgs([{ id: "o1", name: "Toko", is_owner: true }], "o1");
  const { default: Panel } = await import("./StoriesPanel.vue");
  const shown = ref(true);
  const events = [];
  const Shell = defineComponent(
    () => () =>
      h(KeepAlive, null, [
        shown.value ? h(Panel, { onBroadcast: (p) => events.push(p) }) : h("p", "lain"),
      ]),
  );
  wrapper = mount(Shell, { attachTo: document.body });
  await flushPromises();
  const loads = () => host.calls.filter((c) => c.args[1] === "/api/org/stories").length;
  return { host, shown, events, loads };
}

const card = (id) => wrapper.find(`[data-story="${id}"]`);
const buttons = (el) => el.findAll("button").map((b) => [b.text(), b.element.disabled]);

describe("stories panel", () => {
  test("each state offers its own actions; a story without views has a disabled link", async () => {
    await start({
      stories: () => [
        story({ id: "s1", status: "sending" }),
        story({ id: "s2", status: "sent", sent_at: new Date().toISOString(), views: 0 }),
        story({
          id: "s3",
          status: "scheduled",
          scheduled_at: new Date(Date.now() + HOUR).toISOString(),
        }),
      ],
    });
    expect(buttons(card("s1"))).toEqual([]);
    expect(buttons(card("s2"))).toEqual([
      ["👁 0 melihat", true],
      ["Hapus", false],
    ]);
    expect(buttons(card("s3"))).toEqual([["Batalkan", false]]);
  });

  test("viewers with hidden numbers only: no follow-up; known ones become the prefill", async () => {
    const live = story({ id: "s2", status: "sent", sent_at: new Date().toISOString(), views: 3 });
    const { events } = await start({
      stories: () => [live],
      views: [
        { phone: "", viewed_at: new Date().toISOString() },
        { phone: "62811", viewed_at: new Date().toISOString() },
      ],
    });
    await card("s2").find("button").trigger("click");
    await flushPromises();
    const follow = wrapper
      .findAll("button")
      .find((b) => b.text() === "Kirim broadcast ke 1 penonton");
    await follow.trigger("click");
    expect(events[0]).toMatchObject({
      device_jid: SHOP,
      source: "story",
      recipients: [{ phone: "62811", name: "" }],
    });
  });

  test("reloads every 30 s while a story is live, not while hidden, not once all have ended", async () => {
    vi.useFakeTimers();
    let sentAt = new Date().toISOString();
    const { shown, loads } = await start({
      stories: () => [story({ id: "s2", status: "sent", sent_at: sentAt, views: 1 })],
    });
    expect(loads()).toBe(1);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(loads()).toBe(2);
    shown.value = false;
    await flushPromises();
    await vi.advanceTimersByTimeAsync(90_000);
    expect(loads()).toBe(2);
    shown.value = true;
    await flushPromises();
    expect(loads()).toBe(3);
    sentAt = new Date(Date.now() - 25 * HOUR).toISOString();
    await vi.advanceTimersByTimeAsync(30_000);
    await vi.advanceTimersByTimeAsync(90_000);
    expect(loads()).toBe(4);
    expect(card("s2").text()).toContain("Berakhir");
  });

  test("with exactly one device the new story form preselects it; text is needed without a file", async () => {
    await start({ stories: () => [] });
    expect(wrapper.text()).toContain("Belum ada story.");
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "+ Story Baru")
      .trigger("click");
    expect(wrapper.find("#st-device").element.value).toBe(SHOP);
    const post = () => wrapper.findAll("button").find((b) => b.text() === "Posting sekarang");
    expect(post().element.disabled).toBe(true);
    await wrapper.find("#st-text").setValue("Halo");
    expect(post().element.disabled).toBe(false);
  });

  // The service counts characters (an emoji is one), the browser's own limit counts UTF-16
  // units (an emoji is two): the field and its counter must both count as the service does.
  test.each([
    ["698 letters and an emoji", "a".repeat(698) + "🎉", "a".repeat(698) + "🎉", "699/700"],
    ["350 emoji and 350 letters", "🎉".repeat(350) + "b".repeat(350), null, "700/700"],
    ["701 characters pasted", "a".repeat(699) + "🎉🎉", "a".repeat(699) + "🎉", "700/700"],
  ])("the story text with %s: kept as the service counts it", async (_, typed, kept, counter) => {
    await start({ stories: () => [] });
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "+ Story Baru")
      .trigger("click");
    const field = wrapper.find("#st-text");
    expect(field.element.maxLength).toBe(-1); // no limit in UTF-16 units
    await field.setValue(typed);
    expect(field.element.value).toBe(kept ?? typed);
    expect(wrapper.find(".counter").text()).toBe(counter);
  });
});
