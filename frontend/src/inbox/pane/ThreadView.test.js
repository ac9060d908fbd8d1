import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const DEV = "62800@s.whatsapp.net";
const CHAT = "62811@s.whatsapp.net";
const VIEW_PX = 400;
// One message a minute, all on one day, so that a page put in front moves the day separator.
const at = (n) => new Date(Date.UTC(2025, 2, 12, 1, 0, 0) + n * 60000).toISOString();
const message = (n, extra = {}) => ({
  id: String(n),
  message_id: `w${n}`,
  chat_jid: CHAT,
  from_me: false,
  text: `pesan ${n}`,
  sent_at: at(n),
  status: "",
  ...extra,
});
// A service page: `count` messages ending at `newest`, newest first.
const page = (newest, count) => Array.from({ length: count }, (_, i) => message(newest - i));

// Bubbles of different heights (40 to 115 px), a day separator 30 px.
const heightOf = (slot) => {
  const id = slot.querySelector("[data-message-id]")?.dataset.messageId;
  return id ? 40 + (Number(id.slice(1)) % 4) * 25 : 30;
};

/**
 * A browser's layout in happy-dom, which has none: the thread shows 400 px, its content is as
 * high as the list says, each drawn item as high as heightOf, and scrolling clamps to the
 * content and reports itself with a scroll event, as a browser does.
 */
function layOut() {
  const isThread = (el) => el.classList.contains("thread");
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function () {
    return isThread(this) ? VIEW_PX : 0;
  });
  vi.spyOn(HTMLElement.prototype, "scrollHeight", "get").mockImplementation(function () {
    return isThread(this) ? parseFloat(this.firstElementChild?.style.height) || 0 : 0;
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function () {
    return this.classList.contains("slot") ? heightOf(this) : 0;
  });
  const tops = new WeakMap();
  Object.defineProperty(HTMLElement.prototype, "scrollTop", {
    configurable: true,
    get() {
      return tops.get(this) ?? 0;
    },
    set(value) {
      const max = Math.max(0, this.scrollHeight - this.clientHeight);
      const next = Math.min(Math.max(0, value), max);
      if (next === (tops.get(this) ?? 0)) return;
      tops.set(this, next);
      setTimeout(() => this.dispatchEvent(new Event("scroll")));
    },
  });
}

let wrapper;
let thread;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  thread?.dispose();
  thread = null;
  delete HTMLElement.prototype.scrollTop;
  removeFakeHost();
  document.body.innerHTML = "";
});

async function openThread(handlers, { jumpTo = "" } = {}) {
  layOut();
  const host = installFakeHost({ Notes: () => [], ...handlers });
  const { default: ThreadView } = await import("./ThreadView.vue");
  const { createThread } = await import("./threadModel.js");
  const { createScroller } = await import("./scroller.js");
  const scroller = createScroller();
  thread = createThread({ deviceJid: DEV, chatJid: CHAT, scroller });
  wrapper = mount(ThreadView, {
    props: { thread, scroller, me: { id: 7 } },
    attachTo: document.body,
  });
  if (jumpTo) thread.loadAround(jumpTo);
  else thread.loadNewest();
  await settle();
  return { host, scroller, el: wrapper.get(".thread").element, state: thread.state };
}

// Lets answers, renders, scroll events and the list's animation frames run their course.
async function settle() {
  for (let i = 0; i < 8; i += 1) {
    await flushPromises();
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

/** The drawn messages with their place in the view (px from its top). */
function drawn(el) {
  return [...el.querySelectorAll(".slot")]
    .filter((slot) => slot.querySelector("[data-message-id]"))
    .map((slot) => {
      const top = parseFloat(slot.style.transform.match(/translateY\(([-\d.]+)px\)/)[1]);
      return {
        id: slot.querySelector("[data-message-id]").dataset.messageId,
        top: top - el.scrollTop,
        bottom: top + heightOf(slot) - el.scrollTop,
      };
    });
}
const firstInView = (el) => drawn(el).find((m) => m.bottom > 0);
const lastInView = (el) => drawn(el).findLast((m) => m.top < VIEW_PX);
const scrollTo = async (el, top) => {
  el.scrollTop = top;
  await settle();
};

describe("a long thread", () => {
  it("draws only what is near the view and keeps the read message still as older pages come", async () => {
    let answer = null; // the older page asked for, answered when the test says
    const { el, state } = await openThread({
      Messages: (_d, _c, before) =>
        before === ""
          ? page(1000, 50)
          : new Promise((resolve) => {
              answer = () => resolve(page(Number(state.messages[0].id) - 1, 50));
            }),
    });
    expect(lastInView(el).id).toBe("w1000");
    expect(lastInView(el).bottom).toBeLessThanOrEqual(VIEW_PX);

    for (let round = 1; round <= 6; round += 1) {
      await scrollTo(el, 400);
      await scrollTo(el, 100); // within 120 px of the top: the next page is asked for
      expect(el.textContent).toContain("Memuat pesan sebelumnya…");
      const before = firstInView(el);
      answer();
      await settle();
      const held = drawn(el).find((m) => m.id === before.id);
      expect(state.messages).toHaveLength(50 * (round + 1));
      expect(held?.top, `round ${round}`).toBe(before.top);
    }
    expect(el.querySelectorAll("[data-message-id]").length).toBeLessThan(30);
    expect(el.querySelector('[role="listitem"]').getAttribute("aria-setsize")).toBe("350");
  });
});

describe("jumping to a message", () => {
  it("opens the thread around it, centred in the view and marked", async () => {
    const { host, el, state } = await openThread(
      { MessagesAround: () => page(525, 50) },
      { jumpTo: "w500" },
    );
    expect(host.calls.map((c) => c.method)).toContain("MessagesAround");
    const target = drawn(el).find((m) => m.id === "w500");
    expect((target.top + target.bottom) / 2).toBeCloseTo(VIEW_PX / 2, -1);
    expect(el.querySelector('[data-message-id="w500"] .bubble').classList).toContain("highlighted");
    expect(state.around).toBe(true);
  });
});

describe("live messages", () => {
  it("follow the reader at the bottom and leave one who scrolled up where they are", async () => {
    const { el, state } = await openThread({ Messages: () => page(1000, 50) });
    thread.receive(message(1001));
    await settle();
    expect(lastInView(el)).toMatchObject({ id: "w1001" });
    expect(lastInView(el).bottom).toBeLessThanOrEqual(VIEW_PX);
    expect(state.newBelow).toBe(0);

    await scrollTo(el, el.scrollTop - 600);
    const reading = firstInView(el);
    thread.receive(message(1002));
    await settle();
    expect(firstInView(el)).toEqual(reading);
    expect(state.newBelow).toBe(1);

    thread.receive(message(1003, { from_me: true, text: "baik kak" }));
    await settle();
    expect(lastInView(el)).toMatchObject({ id: "w1003" });
    expect(state.newBelow).toBe(0);
  });
});
