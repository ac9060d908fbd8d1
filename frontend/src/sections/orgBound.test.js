// Every form of the sections belongs to the organisation it was opened in: the organisation
// picker asks first when the form holds input, a change closes it, and a form kept open
// across a change saves nothing into the other organisation.
import { afterEach, describe, expect, test } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const ORGS = [
  { id: "o1", name: "Toko", is_owner: true, permissions: [] },
  { id: "o2", name: "Klinik", is_owner: true, permissions: [] },
];
const DEVICE = { jid: SHOP, id: SHOP, name: "CS Toko", push_name: "" };

const button = (w, text) => w.findAll("button").find((b) => b.text() === text);

// [form, module, props, fills the form, submits it, what a save leaves behind]
const FORMS = [
  [
    "contact",
    () => import("./contacts/ContactForm.vue"),
    { open: true, contact: null },
    (w) => w.find("input").setValue("081234567890"),
    (w) => w.find("form").trigger("submit"),
    { write: "PUT /api/org/contacts" },
  ],
  [
    "broadcast",
    () => import("./campaigns/BroadcastForm.vue"),
    { draft: null },
    async (w) => {
      await w.find("#bc-name").setValue("Promo");
      await w.find("#bc-text").setValue("Halo semua");
      await w.find("textarea.mono").setValue("62811");
    },
    (w) => button(w, "Broadcast Baru").trigger("click"),
    { write: "POST /api/org/broadcasts" },
  ],
  [
    "story",
    () => import("./campaigns/StoryForm.vue"),
    { devices: [DEVICE], backgrounds: ["#123456"] },
    (w) => w.find("textarea").setValue("Promo akhir pekan"),
    (w) => button(w, "Posting sekarang").trigger("click"),
    { write: "POST /api/org/stories" },
  ],
  [
    "auto-reply rule",
    () => import("./automation/RuleForm.vue"),
    { rule: null, devices: [DEVICE] },
    (w) => w.find("#rule-form textarea").setValue("Terima kasih, kami balas segera"),
    (w) => w.find("#rule-form").trigger("submit"),
    { write: "POST /api/org/auto-replies" },
  ],
  [
    "AI FAQ",
    () => import("./ai/FaqDialog.vue"),
    { faq: {}, devices: [DEVICE] },
    async (w) => {
      const [question, answer] = w.findAll("textarea, input").filter((e) => e.isVisible());
      await question.setValue("Jam buka?");
      await answer.setValue("Setiap hari 08.00–17.00");
    },
    (w) => button(w, "Simpan").trigger("click"),
    { write: "POST /api/org/ai/faqs" },
  ],
  [
    "inbound hook",
    () => import("./connections/HookForm.vue"),
    { open: true, hook: null, devices: [DEVICE], saving: false },
    (w) => w.find("#hook-form input").setValue("Toko online"),
    (w) => w.find("#hook-form").trigger("submit"),
    { emits: "save" },
  ],
  [
    "API key",
    () => import("./connections/KeyForm.vue"),
    { open: true, saving: false },
    (w) => w.find("#key-form input").setValue("production"),
    (w) => w.find("#key-form").trigger("submit"),
    { emits: "create" },
  ],
];

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
  localStorage.clear();
  document.body.innerHTML = "";
});

async function open(load, props) {
  const writes = [];
  const host = installFakeHost({
    Call: (method, path) => {
      if (method !== "GET") {
        writes.push(`${method} ${path}`);
        return { data: { id: 9 } };
      }
      if (path === "/api/wa/devices") return { data: [DEVICE] };
      return { data: [] };
    },
  });
  const core = await import("../core.js");
  const { mayLeave } = await import("../stores/leaveGuard.js");
  const { ORG_CHANGED_TEXT } = await import("../composables/useUnsavedGuard.js");
  core.setOrgs(ORGS, "o1");
  const { default: Form } = await load();
  wrapper = mount(Form, { props, attachTo: document.body });
  await flushPromises();
  return { host, core, mayLeave, writes, ORG_CHANGED_TEXT };
}

function saved(outcome, writes) {
  return outcome.write
    ? writes.includes(outcome.write)
    : (wrapper.emitted(outcome.emits) ?? []).length > 0;
}

describe.each(FORMS)("the %s form", (_name, load, props, fill, submit, outcome) => {
  test("the picker asks first when it holds input; the change then closes it", async () => {
    const { core, mayLeave } = await open(load, props);
    // Untouched, it lets the organisation go without a word.
    expect(await mayLeave()).toBe(true);
    await fill(wrapper);
    const leaving = mayLeave();
    await flushPromises();
    expect(core.confirmStore.open).toBe(true);
    core.closeConfirm(false);
    expect(await leaving).toBe(false);

    const again = mayLeave();
    await flushPromises();
    core.closeConfirm(true);
    expect(await again).toBe(true);
    core.orgStore.id = "o2";
    await flushPromises();
    expect(core.confirmStore.open).toBe(false);
    expect(wrapper.emitted("close")).toHaveLength(1);
  });

  test("kept open across a change it saves nothing into the other organisation", async () => {
    const { core, writes, ORG_CHANGED_TEXT } = await open(load, props);
    await fill(wrapper);
    core.orgStore.id = "o2";
    await flushPromises();
    expect(core.confirmStore.open).toBe(true);
    core.closeConfirm(false);
    await flushPromises();
    expect(wrapper.emitted("close")).toBeUndefined();

    await submit(wrapper);
    await flushPromises();
    expect(saved(outcome, writes)).toBe(false);
    expect(core.toastList.map((t) => t.text)).toContain(ORG_CHANGED_TEXT);

    // Back in its own organisation it saves again.
    core.orgStore.id = "o1";
    await flushPromises();
    await submit(wrapper);
    await flushPromises();
    expect(saved(outcome, writes)).toBe(true);
  });
});
