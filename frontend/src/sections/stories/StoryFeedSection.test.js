import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const STORE = "6285711223344@s.whatsapp.net";
const AGENT = {
  id: 1,
  name: "Toko",
  is_owner: false,
  permissions: ["org.chat.read", "org.chat.reply"],
};
const ago = (minutes) => new Date(Date.now() - minutes * 60_000).toISOString();
const story = (id, minutes, who, extra = {}) => ({
  id,
  posted_at: ago(minutes),
  kind: "text",
  text: id,
  background: "",
  thumbnail: "",
  ...who,
  ...extra,
});
const SRI = { sender_phone: "62811", sender_name: "Bu Sri" };
const NADIA = { sender_phone: "", sender_name: "Kak Nadia" };
const JOKO = { sender_phone: "62856", sender_name: "Pak Joko" };

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  document.body.innerHTML = "";
});

// The screen over a fake service whose stories per number can change between loads.
async function open({ byDevice, stall } = {}) {
  const feed = byDevice ?? {
    [SHOP]: {
      enabled: true,
      stories: [
        story("sri-2", 10, SRI),
        story("nadia-1", 20, NADIA),
        story("sri-1", 30, SRI, { kind: "image", text: "Kain baru" }),
        story("joko-1", 40, JOKO),
      ],
    },
    [STORE]: { enabled: false, stories: [] },
  };
  const replies = [];
  const host = installFakeHost({
    Call: async (method, path, query, body) => {
      if (path === "/api/wa/devices")
        return {
          data: [
            { jid: SHOP, name: "CS Toko" },
            { jid: STORE, name: "", push_name: "Gudang" },
          ],
        };
      if (path === "/api/wa/stories") {
        await stall?.(query.device_jid);
        return { data: structuredClone(feed[query.device_jid]) };
      }
      if (path === "/api/wa/stories/reply") {
        replies.push(JSON.parse(body));
        return { data: { message_id: "m1" } };
      }
      throw `tidak ada ${path}`;
    },
    MediaBase: () => "http://127.0.0.1:9/s3cret",
  });
  const core = await import("../../core.js");
  core.setOrgs([AGENT], 1);
  const { default: StoryFeedSection } = await import("../StoryFeedSection.vue");
  wrapper = mount(StoryFeedSection, { props: { user: {} }, attachTo: document.body });
  await flushPromises();
  return { host, core, feed, replies };
}

const tile = (label) => wrapper.get(`button[aria-label="Lihat story ${label}"]`);
const shownText = () => wrapper.get(".viewer .stage").text();
const press = (key, target = window) =>
  target.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));

describe("story feed", () => {
  it("plays a contact's stories from the first unseen, across contacts, by arrows", async () => {
    await open();
    expect(wrapper.findAll(".grid .tile button").map((t) => t.attributes("aria-label"))).toEqual([
      "Lihat story Bu Sri",
      "Lihat story Kak Nadia",
      "Lihat story Pak Joko",
    ]);
    await tile("Bu Sri").trigger("click");
    expect(shownText()).toContain("Kain baru"); // the older story plays first
    await tile("Bu Sri").trigger("click");
    // The first is seen now: a click starts at the second.
    expect(shownText()).toContain("sri-2");

    press("ArrowRight");
    await flushPromises();
    expect(wrapper.get(".viewer .head").text()).toContain("Nomor disembunyikan WhatsApp");
    expect(wrapper.text()).toContain(
      "Nomor kontak ini disembunyikan WhatsApp, jadi story-nya tidak bisa dibalas.",
    );
    press("ArrowLeft");
    await flushPromises();
    expect(shownText()).toContain("sri-2"); // back to the last story of the previous contact

    // Arrow keys typed in the reply move the caret, not the story.
    const area = wrapper.get('textarea[aria-label="Balas story ini…"]');
    press("ArrowRight", area.element);
    await flushPromises();
    expect(shownText()).toContain("sri-2");
    press("ArrowRight");
    press("ArrowRight");
    await flushPromises();
    expect(shownText()).toContain("joko-1");
    press("ArrowRight"); // the very last story: nothing happens
    await flushPromises();
    expect(shownText()).toContain("joko-1");
    expect(wrapper.find('button[aria-label="Story berikutnya"]').exists()).toBe(false);
  });

  it("answers privately, then offers the chat", async () => {
    const { replies, core } = await open();
    await tile("Pak Joko").trigger("click");
    await wrapper.get("textarea").setValue(" Mantap, Pak! ");
    await wrapper.get(".reply").trigger("submit");
    await flushPromises();
    expect(replies).toEqual([{ id: "joko-1", text: " Mantap, Pak! " }]);
    expect(wrapper.text()).toContain("Balasan terkirim ke chat pribadinya.");
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Buka chat")
      .trigger("click");
    expect(core.navStore.chatRequest).toMatchObject({
      device_jid: SHOP,
      chat_jid: "62856@s.whatsapp.net",
      name: "Pak Joko",
    });
  });

  it("a silent reload keeps the shown story and the half-typed reply", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const { feed } = await open();
    await tile("Bu Sri").trigger("click");
    press("ArrowRight"); // sri-2, the second of two
    await flushPromises();
    await wrapper.get("textarea").setValue("Cantik, Bu");
    // Her older story runs out and she posts a new one.
    feed[SHOP].stories = [
      story("sri-3", 1, SRI),
      ...feed[SHOP].stories.filter((s) => s.id !== "sri-1"),
    ];
    await vi.advanceTimersByTimeAsync(60_000);
    await flushPromises();
    expect(shownText()).toContain("sri-2");
    expect(wrapper.get("textarea").element.value).toBe("Cantik, Bu");
    expect(wrapper.findAll(".viewer .seg.on")).toHaveLength(1);
  });

  it("shows the warning for a number without stories and drops a late answer", async () => {
    let release;
    const stalled = new Set();
    await open({
      stall: (jid) => (stalled.has(jid) ? new Promise((r) => (release = r)) : null),
    });
    stalled.add(SHOP);
    const select = wrapper.get('select[aria-label="Perangkat"]');
    await select.setValue(STORE);
    await flushPromises();
    expect(wrapper.text()).toContain("Story kontak belum aktif untuk perangkat ini");
    await select.setValue(SHOP);
    await select.setValue(STORE);
    release();
    await flushPromises();
    expect(wrapper.text()).toContain("Story kontak belum aktif untuk perangkat ini");
    expect(wrapper.find(".grid").exists()).toBe(false);
  });

  it("a video plays through the host and, when it ends, the next story follows", async () => {
    await open({
      byDevice: {
        [SHOP]: {
          stories: [story("joko-2", 5, JOKO), story("joko-1", 9, JOKO, { kind: "video" })],
        },
      },
    });
    await tile("Pak Joko").trigger("click");
    await flushPromises(); // the host names its media address for players
    const video = wrapper.get(".viewer video");
    expect(video.attributes("src")).toBe(
      "http://127.0.0.1:9/s3cret/api/wa/stories/media?id=joko-1",
    );
    expect(video.attributes()).toMatchObject({ autoplay: "", controls: "", playsinline: "" });
    await video.trigger("ended");
    expect(shownText()).toContain("joko-2");
    expect(wrapper.find(".viewer video").exists()).toBe(false);
  });

  it("a medium that fails says so and still counts as seen", async () => {
    await open();
    await tile("Bu Sri").trigger("click");
    await wrapper.get(".viewer img").trigger("error");
    expect(wrapper.get('[role="alert"]').text()).toBe(
      "Media story ini tidak tersedia lagi di WhatsApp, atau perangkat sedang offline.",
    );
    expect(wrapper.findAll(".grid .tile")[0].findAll(".seg.seen")).toHaveLength(1);
  });
});
