// The inbox without a mouse, in Chromium against the real host and the simulator: the whole
// reply from the login on by keys alone with the focus shown at every stop, and the dialogs
// leaving only themselves to screen readers (Chromium's own accessibility tree).
import assert from "node:assert/strict";
import { after, afterEach, before, describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { launchChromium } from "../support/chromium.js";
import {
  CONTEXT,
  PEOPLE,
  customerWrites,
  inboxReady,
  inboxView,
  newPhone,
  openInbox,
  rowContacts,
  startAgent,
  stopAgent,
  tickOf,
} from "../support/inbox.js";
import { WAIT_LIMIT_MS, waitFor } from "../support/poll.js";
import { DEMO_PASSWORD, signIn } from "../support/screens.js";
import { startSimulator } from "../support/sim.js";

// Every pointer event the page sees; a click that keys made (Enter, Space) has no detail.
function recordPointer() {
  window.__pointer = [];
  const types = ["pointerdown", "pointerup", "pointermove", "mousedown", "mouseup", "mousemove"];
  for (const type of [...types, "click", "dblclick", "contextmenu", "wheel"]) {
    window.addEventListener(
      type,
      (event) => {
        if (type === "click" && event.detail === 0) return;
        window.__pointer.push(type);
      },
      true,
    );
  }
}

/** The focused element as a person sees it: what it is, and whether its focus is drawn. */
function focusNow(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return { label: "(body)", shown: false };
    const style = getComputedStyle(el);
    const clear = (colour) => colour === "transparent" || /,\s*0\)$/.test(colour);
    const outline =
      style.outlineStyle !== "none" &&
      parseFloat(style.outlineWidth) > 0 &&
      !clear(style.outlineColor);
    const ring = style.boxShadow !== "none";
    const row = el.closest('[role="listbox"][aria-label="Daftar chat"] [role="option"]');
    return {
      label:
        el.getAttribute("aria-label") ||
        el.labels?.[0]?.textContent.trim() ||
        el.textContent.trim().slice(0, 40) ||
        el.title ||
        el.tagName.toLowerCase(),
      tag: el.tagName.toLowerCase(),
      contact: row?.querySelector(".name").textContent.trim() ?? null,
      shown: el.matches(":focus-visible") && (outline || ring),
    };
  });
}

/**
 * Presses `key` until the focus is where `arrived` says (at most `limit` times); every stop
 * on the way must show its focus. Answers the stop arrived at.
 */
async function keyUntil(page, key, arrived, { what, limit = 80 }) {
  const hidden = [];
  for (let n = 0; n < limit; n += 1) {
    await page.keyboard.press(key);
    const at = await focusNow(page);
    if (!at.shown) hidden.push(at.label);
    if (arrived(at)) {
      assert.deepEqual(hidden, [], `${key} towards ${what}: stops without a visible focus`);
      return at;
    }
  }
  throw new Error(`${key} pressed ${limit} times and never reached ${what}`);
}

async function focusShown(page, what) {
  const at = await focusNow(page);
  assert.ok(at.shown, `${what}: the focus is not drawn (${at.label})`);
  return at;
}

/** Waits until the focus is where `check` says. */
function focusOn(page, check, what) {
  return waitFor(async () => check(await focusNow(page)), { what: `the focus on ${what}` });
}

/** Chromium's accessibility tree: the role and name of every node a screen reader can reach. */
async function readableNodes(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    return nodes
      .filter((n) => !n.ignored)
      .map((n) => `${n.role?.value ?? ""}: ${n.name?.value ?? ""}`);
  } finally {
    await cdp.detach();
  }
}

const SALAM = "Halo kak, terima kasih sudah menghubungi Batik Sekar 😊 Ada yang bisa kami bantu?";

describe("inbox: by keyboard alone", () => {
  let sim;
  let browser;
  let agent;
  let context;
  before(async () => {
    sim = await startSimulator();
    browser = await launchChromium();
    agent = await startAgent(PEOPLE.owner);
  });
  after(async () => {
    if (agent) await stopAgent(agent);
    await browser?.close();
    await sim?.stop();
  });
  afterEach(async (t) => {
    for (const page of context?.pages() ?? []) {
      await page.screenshot({ path: artifactPath(`inbox keyboard ${t.name}`) }).catch(() => {});
    }
    await context?.close();
    context = null;
  });

  async function freshPage() {
    await sim.reset();
    context = await browser.newContext(CONTEXT);
    context.setDefaultTimeout(WAIT_LIMIT_MS * 2);
    return context.newPage();
  }

  test("sign in, pick the chat, reply with a quick reply, hand it over and close it", async () => {
    const page = await freshPage();
    const customer = "Dewi Lestari";
    const question = "Halo kak, batik tulis masih ada?";
    await customerWrites(sim, { phone: newPhone(), name: customer, text: question });
    await page.addInitScript(recordPointer);
    await page.goto(agent.host.entryUrl);

    // The login: the e-mail field has the focus, Tab leads to the password, Enter signs in.
    await focusOn(page, (at) => at.label === "Email", "the e-mail field");
    await focusShown(page, "the e-mail field");
    await page.keyboard.type(PEOPLE.owner.email);
    await page.keyboard.press("Tab");
    await focusOn(page, (at) => at.label === "Kata sandi", "the password field");
    await focusShown(page, "the password field");
    await page.keyboard.type(DEMO_PASSWORD);
    await page.keyboard.press("Enter");
    await inboxReady(page);
    const view = inboxView(page);

    // Tab reaches the list (one stop for all of it); the row is named by what it shows.
    const first = await keyUntil(page, "Tab", (at) => at.contact !== null, {
      what: "the chat list",
    });
    const contacts = await rowContacts(view.rows);
    assert.equal(first.contact, contacts[0], "the list is entered at its first row");
    await view
      .row(customer)
      .and(
        page.getByRole("option", {
          name: /^Dewi Lestari, 1 belum dibaca, \d\d\.\d\d, Halo kak, batik tulis masih ada\?$/,
        }),
      )
      .waitFor();

    // The arrows move without opening: past the chat and back to it.
    const at = contacts.indexOf(customer);
    assert.ok(at >= 0 && at + 1 < contacts.length, `${customer} among ${contacts}`);
    for (let n = 0; n <= at; n += 1) await page.keyboard.press("ArrowDown");
    await focusOn(page, (f) => f.contact === contacts[at + 1], "the row after the chat");
    await page.keyboard.press("ArrowUp");
    await focusOn(page, (f) => f.contact === customer, customer);
    await focusShown(page, "the chat's row");
    assert.equal(await view.pane.count(), 0, "moving the focus opens no chat");

    // Enter opens it and puts the focus into the composer.
    await page.keyboard.press("Enter");
    await view.paneFor(customer).waitFor();
    await focusOn(page, (f) => f.label === "Tulis pesan", "the composer");
    await focusShown(page, "the composer");

    // "/" and a shortcut offer the quick replies; Enter takes the highlighted one, Enter sends.
    await page.keyboard.type("/sal");
    const quick = view.pane.getByRole("listbox", { name: "Balasan cepat" });
    await quick.getByRole("option", { selected: true }).waitFor();
    await page.keyboard.press("Enter");
    await waitFor(async () => (await view.input.inputValue()) === SALAM, {
      what: "the quick reply in the composer",
    });
    await focusShown(page, "the composer with the quick reply");
    await page.keyboard.press("Enter");
    const bubble = view.bubble("terima kasih sudah menghubungi Batik Sekar");
    // The pending bubble and the service's record meet as one.
    await waitFor(
      async () => (await bubble.count()) === 1 && (await tickOf(bubble)) === "Terkirim",
      {
        what: "one sent bubble",
      },
    );
    assert.equal(await view.input.inputValue(), "");

    // The reply made the chat the agent's: Shift+Tab goes back to "Oper" in the header.
    const handOver = view.pane.getByRole("button", { name: "Oper", exact: true });
    await handOver.waitFor();
    await keyUntil(page, "Shift+Tab", (f) => f.label === "Oper", { what: "“Oper”" });
    await page.keyboard.press("Enter");
    const form = view.pane.getByRole("dialog", { name: "Oper chat ke rekan" });
    await form.waitFor();
    await focusOn(page, (f) => f.label === "Pilih rekan", "the colleague choice");
    await focusShown(page, "the colleague choice");
    await page.keyboard.press("ArrowDown");
    const colleague = await form.getByRole("combobox", { name: "Pilih rekan" }).inputValue();
    assert.notEqual(colleague, "", "a colleague chosen by key");
    await page.keyboard.press("Tab");
    await focusShown(page, "the reason");
    await page.keyboard.type("Mohon dicek stok gudang");
    await keyUntil(page, "Tab", (f) => f.label === "Kirim permintaan", {
      what: "“Kirim permintaan”",
      limit: 4,
    });
    await page.keyboard.press("Enter");
    await form.waitFor({ state: "detached" });
    await view.pane
      .getByRole("status")
      .filter({ hasText: /^Menunggu .+ menerima oper chat ini/ })
      .waitFor();
    // "Oper" went with the request: the focus goes on in the composer.
    await focusOn(page, (f) => f.label === "Tulis pesan", "the composer after the hand-over");
    await focusShown(page, "the composer after the hand-over");

    // Closing the chat: its button is reached by keys too.
    await keyUntil(page, "Shift+Tab", (f) => f.label === "✓ Selesai", { what: "“✓ Selesai”" });
    await page.keyboard.press("Enter");
    await view.pane.getByRole("button", { name: "Buka lagi" }).waitFor();
    // The button stays under the focus while the service answers, and after.
    await focusOn(page, (f) => f.label === "Buka lagi", "“Buka lagi”");
    await focusShown(page, "“Buka lagi”");

    // The reply stands in the thread; not one pointer event on the way.
    await bubble.waitFor();
    assert.deepEqual(await page.evaluate(() => window.__pointer), []);
  });

  test("Ctrl+K and the new chat leave only themselves to screen readers, then give the focus back", async () => {
    const page = await freshPage();
    await page.goto(agent.host.entryUrl);
    await signIn(page, PEOPLE.owner.email);
    await inboxReady(page);
    const view = inboxView(page);
    const behind = ["listbox: Daftar chat", "navigation: Menu utama", "searchbox: Cari chat"];
    const readable = async (what) => behind.filter((n) => what.includes(n));
    assert.deepEqual(await readable(await readableNodes(page)), behind);

    for (const [keys, dialog] of [
      [["Control+k"], "dialog: Cari atau lompat ke menu"],
      [["Tab", "Enter"], "dialog: Chat baru"],
    ]) {
      await view.search.focus();
      for (const key of keys) await page.keyboard.press(key);
      const nodes = await waitFor(
        async () => {
          const now = await readableNodes(page);
          return now.includes(dialog) && now;
        },
        { what: dialog },
      );
      assert.deepEqual(await readable(nodes), [], `${dialog}: the page behind is still readable`);
      await page.keyboard.press("Escape");
      await waitFor(async () => (await readable(await readableNodes(page))).length === 3, {
        what: `the page readable again after ${dialog}`,
      });
      const back = keys.length === 1 ? "Cari chat" : "Chat baru";
      await focusOn(page, (f) => f.label === back, `“${back}” again`);
    }
  });
});
