import { afterEach, describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "./testing/fakeHost.js";
import { shellHandlers } from "./testing/shellHost.js";

afterEach(() => {
  removeFakeHost();
  document.body.innerHTML = "";
});

const SETTINGS = { api_url: "https://api.pelaso.test", email: "sari@toko.test", org_id: "2" };
const SARI = { id: 3, full_name: "Sari Wulandari", email: "sari@toko.test" };
const ORGS = [
  { id: 1, name: "Toko Sari", is_owner: true, permissions: [] },
  { id: 2, name: "Sari Cabang Bandung", is_owner: false, permissions: ["org.chat.read"] },
];

// The root view against a fake host whose handlers the test may replace.
async function start(handlers = {}) {
  const host = installFakeHost({
    ...shellHandlers({
      api: { "GET /api/notifications/unread-count": () => ({ unread_count: 0 }) },
    }),
    Boot: () => ({ settings: SETTINGS, user: null }),
    Login: (url, email, password) => {
      if (password !== "rahasia") throw "email atau kata sandi salah";
      return { ...SARI, email: email.trim() };
    },
    Logout: () => null,
    Orgs: () => ORGS,
    ...handlers,
  });
  const { default: App } = await import("./App.vue");
  const wrapper = mount(App, { attachTo: document.body });
  return { host, wrapper };
}

// What the signed-in frame shows: the user's name and the organisations to choose from.
function signedIn(wrapper) {
  const picker = wrapper.find('select[title="Organisasi"]');
  return {
    name: wrapper.find(".who-name").exists() ? wrapper.get(".who-name").text() : null,
    orgs: picker.exists() ? picker.findAll("option").map((o) => o.text()) : [],
  };
}

const signOut = (wrapper) =>
  wrapper
    .findAll("button")
    .find((b) => b.text() === "Keluar akun")
    .trigger("click");

async function logIn(wrapper, password, email) {
  if (email !== undefined) await wrapper.get("#login-email").setValue(email);
  await wrapper.get("#login-password").setValue(password);
  await wrapper.get("form").trigger("submit");
  await flushPromises();
}

describe("root view", () => {
  it("shows the splash until Boot answers, then the login with the stored e-mail", async () => {
    let answerBoot;
    const { wrapper } = await start({
      Boot: () => new Promise((resolve) => (answerBoot = resolve)),
    });
    expect(wrapper.text()).toContain("Memuat…");
    expect(wrapper.find("form").exists()).toBe(false);

    answerBoot({ settings: SETTINGS, user: null });
    await flushPromises();
    expect(wrapper.text()).not.toContain("Memuat…");
    expect(wrapper.get("#login-email").element.value).toBe("sari@toko.test");
    expect(document.activeElement).toBe(wrapper.get("#login-password").element);
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);
    wrapper.unmount();
  });

  it("goes straight to the signed-in view when Boot restores a session", async () => {
    const { wrapper } = await start({ Boot: () => ({ settings: SETTINGS, user: SARI }) });
    await flushPromises();
    expect(signedIn(wrapper)).toEqual({
      name: "Sari Wulandari",
      orgs: ["Toko Sari", "Sari Cabang Bandung"],
    });
    // The remembered organisation is the current one.
    expect(wrapper.get('select[title="Organisasi"]').element.value).toBe("2");
    wrapper.unmount();
  });

  it("shows the host's error under the form, clears the password and leaves the button usable", async () => {
    const { host, wrapper } = await start();
    await flushPromises();
    await logIn(wrapper, "salah");

    expect(wrapper.get('[role="alert"]').text()).toBe("email atau kata sandi salah");
    expect(wrapper.get("#login-password").element.value).toBe("");
    expect(wrapper.get('button[type="submit"]').attributes("disabled")).toBeUndefined();
    expect(host.calls.find((c) => c.method === "Login").args).toEqual([
      "https://api.pelaso.test",
      "sari@toko.test",
      "salah",
    ]);
    wrapper.unmount();
  });

  it("is busy while signing in, then shows the user and the organisations", async () => {
    let answerLogin;
    const { wrapper } = await start({
      Login: () => new Promise((resolve) => (answerLogin = resolve)),
    });
    await flushPromises();
    await logIn(wrapper, "rahasia");
    const button = wrapper.get('button[type="submit"]');
    expect(button.text()).toBe("Masuk…");
    expect(button.attributes("disabled")).toBeDefined();

    answerLogin(SARI);
    await flushPromises();
    expect(wrapper.find("form").exists()).toBe(false);
    expect(signedIn(wrapper)).toEqual({
      name: "Sari Wulandari",
      orgs: ["Toko Sari", "Sari Cabang Bandung"],
    });
    wrapper.unmount();
  });

  it("keeps drafts and unsent texts through an expired session, not past a sign-out or another user", async () => {
    const budi = { id: 9, full_name: "Budi", email: "budi@toko.test" };
    let who = SARI;
    const { host, wrapper } = await start({ Login: () => who });
    await flushPromises();
    const drafts = await import("./inbox/composer/drafts.js");
    const outbox = await import("./inbox/composer/outbox.js");
    const key = drafts.chatKey(2, "6281@s.whatsapp.net", "6282@s.whatsapp.net");
    const keep = () => {
      drafts.keepDraft(key, "stok batik tulis masih ada");
      outbox.keepOwn(key, { id: "tmp-1", status: "failed", text: "ongkir?" });
    };
    const kept = () => [drafts.draftFor(key), outbox.heldOwn(key).length];

    await logIn(wrapper, "rahasia");
    keep();
    host.emit("auth:expired");
    await flushPromises();
    await logIn(wrapper, "rahasia");
    expect(kept()).toEqual(["stok batik tulis masih ada", 1]);

    host.emit("auth:expired");
    await flushPromises();
    who = budi;
    await logIn(wrapper, "rahasia", "budi@toko.test");
    expect(kept()).toEqual(["", 0]);

    keep();
    await signOut(wrapper);
    await flushPromises();
    expect(kept()).toEqual(["", 0]);
    wrapper.unmount();
  });

  it("logs out to an empty login that keeps the trimmed e-mail just used", async () => {
    const { host, wrapper } = await start({ Boot: () => ({ settings: {}, user: null }) });
    await flushPromises();
    await logIn(wrapper, "rahasia", "  budi@toko.test ");
    expect(signedIn(wrapper).name).toBe("Sari Wulandari");
    const { orgStore } = await import("./core.js");
    expect(orgStore.list.length).toBeGreaterThan(0);

    await signOut(wrapper);
    await flushPromises();
    expect(host.methodsCalled()).toContain("Logout");
    // The next person to sign in never sees this one's organisations.
    expect(orgStore.list).toEqual([]);
    expect(orgStore.id).toBe("");
    expect(wrapper.get("#login-email").element.value).toBe("budi@toko.test");
    expect(wrapper.get("#login-password").element.value).toBe("");
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);
    wrapper.unmount();
  });

  it("returns to the login with the expiry message on auth:expired, and ignores it there", async () => {
    const { host, wrapper } = await start({ Boot: () => ({ settings: SETTINGS, user: SARI }) });
    await flushPromises();

    host.emit("auth:expired");
    await flushPromises();
    expect(wrapper.get('[role="alert"]').text()).toBe("Sesi berakhir, silakan login lagi.");
    expect(wrapper.get("#login-email").element.value).toBe("sari@toko.test");

    await wrapper.get("#login-email").setValue("lain@toko.test");
    host.emit("auth:expired");
    await flushPromises();
    expect(wrapper.get("#login-email").element.value).toBe("lain@toko.test");

    await logIn(wrapper, "rahasia");
    expect(signedIn(wrapper).name).toBe("Sari Wulandari");
    wrapper.unmount();
  });

  it("offers the login with the reason when the host does not answer Boot", async () => {
    const { wrapper } = await start({
      Boot: () => {
        throw "host tidak tersedia";
      },
    });
    await flushPromises();
    expect(wrapper.get('[role="alert"]').text()).toBe("host tidak tersedia");
    expect(wrapper.get("#bridge-transport").text()).toBe("desktop");
    wrapper.unmount();
  });

  it("shows the password on request, focuses an empty e-mail first and shows the version", async () => {
    const { wrapper } = await start({
      Boot: () => ({ settings: {}, user: null }),
      Version: () => "1.4.0",
    });
    await flushPromises();
    expect(document.activeElement).toBe(wrapper.get("#login-email").element);
    expect(wrapper.text()).toContain("Versi 1.4.0");
    const eye = wrapper.get('button[aria-label="Tampilkan kata sandi"]');
    await eye.trigger("click");
    expect(wrapper.get("#login-password").attributes("type")).toBe("text");
    expect(eye.attributes("aria-label")).toBe("Sembunyikan kata sandi");
    await eye.trigger("click");
    expect(wrapper.get("#login-password").attributes("type")).toBe("password");
    wrapper.unmount();
  });
});
