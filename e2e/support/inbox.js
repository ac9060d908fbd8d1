// The inbox as its users meet it: signed-in agents, each with a host, folders and keyring of
// their own, the screens found by role and label, and the customers' side played through the
// simulator's control levers.
import { after, afterEach, before, beforeEach } from "node:test";
import { makeAppDirs } from "./app-dirs.js";
import { artifactPath } from "./artifacts.js";
import { recordBridgeFrames } from "./bridge-frames.js";
import { launchChromium } from "./chromium.js";
import { startBrowserHost } from "./host.js";
import { startPrivateKeyring } from "./keyring.js";
import { WAIT_LIMIT_MS, waitFor } from "./poll.js";
import { signIn } from "./screens.js";
import { startSimulator } from "./sim.js";

/** The shop's WhatsApp number: users 1–4 read its chats. */
export const SHOP = "6281234567890@s.whatsapp.net";

/** Demo users: Rina Kusumawati owns the shop; Yoga Pratama may read and reply. */
export const PEOPLE = {
  owner: { email: "owner@demo.test", id: "1" },
  cs: { email: "cs@demo.test", id: "4" },
};

// The agents work in Indonesia, whatever the clock of the machine running the tests.
export const CONTEXT = { viewport: { width: 1400, height: 900 }, timezoneId: "Asia/Jakarta" };

/** The inbox's parts on one page. */
export function inboxView(page) {
  const side = page.getByRole("complementary", { name: "Percakapan" });
  const list = side.getByRole("listbox", { name: "Daftar chat" });
  const pane = page.getByRole("region", { name: /^Percakapan dengan / });
  const thread = pane.getByRole("log", { name: "Pesan" });
  return {
    side,
    list,
    rows: list.getByRole("option"),
    // A row's name starts with its contact: "Budi Santoso, 2 belum dibaca, 10.42, …".
    row: (name) => list.getByRole("option", { name: rowNamed(name) }),
    search: side.getByRole("searchbox", { name: "Cari chat" }),
    tabs: side.getByRole("tablist", { name: "Tab chat" }),
    pane,
    paneFor: (title) => page.getByRole("region", { name: `Percakapan dengan ${title}` }),
    title: pane.getByRole("heading", { level: 2 }),
    thread,
    bubble: (text) => thread.getByRole("listitem").filter({ hasText: text }),
    input: pane.getByRole("textbox", { name: "Tulis pesan" }),
    // The composer's "Balas" and "🔒 Catatan".
    mode: (name) => pane.getByRole("group", { name: "Mode" }).getByRole("button", { name }),
    send: pane.getByRole("button", { name: "Kirim", exact: true }),
  };
}

/** The accessible name of the row of the contact `name`: it, alone or followed by ", …". */
function rowNamed(name) {
  return new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}(,|$)`);
}

/** The chat row of the contact `name` as an XPath, for the app's window (WebDriver). */
export function chatRowXPath(name) {
  return `//div[@role="option"][.//strong[@class="name"][normalize-space()="${name}"]]`;
}

/** The contacts of the drawn rows, in order, as their name lines show them. */
export function rowContacts(rows) {
  return rows.evaluateAll((els) => els.map((e) => e.querySelector(".name").textContent.trim()));
}

/** The contact of the focused chat row, or undefined when the focus is on no row. */
export function focusedRowContact(page) {
  return page.evaluate(() =>
    document.activeElement?.closest('[role="option"]')?.querySelector(".name")?.textContent.trim(),
  );
}

/** The unread counter a chat row shows ("" when it shows none; "99+" above 99), in one go. */
export function rowUnread(row) {
  return row.evaluate((el) => el.querySelector(".count")?.textContent.trim() ?? "");
}

/** The tooltip of a message's tick: "Mengirim…", "Terkirim", "Diterima", "Dibaca"… */
export function tickOf(bubble) {
  return bubble.getByRole("img").getAttribute("title");
}

/** Waits for the signed-in inbox with its list drawn and the chat feed connected. */
export async function inboxReady(page) {
  const view = inboxView(page);
  await view.rows.first().waitFor();
  await view.side.getByText("Terhubung", { exact: true }).waitFor();
}

/**
 * One person's PC: a host with folders of its own and a keyring of its own on a private bus.
 * `openInbox` signs them in.
 */
export async function startAgent(person) {
  const dirs = makeAppDirs();
  const agent = { person, dirs };
  try {
    agent.keyring = await startPrivateKeyring(dirs.root);
    agent.host = await startBrowserHost({ env: { ...dirs.env, ...agent.keyring.env } });
  } catch (err) {
    await stopAgent(agent);
    throw err;
  }
  return agent;
}

/** A fresh browser context on the agent's host, signed in, with the inbox ready. */
export async function openInbox(browser, agent) {
  await agent.context?.close();
  agent.context = await browser.newContext(CONTEXT);
  agent.context.setDefaultTimeout(WAIT_LIMIT_MS * 2);
  agent.page = await agent.context.newPage();
  agent.bridge = await recordBridgeFrames(agent.page);
  await agent.page.goto(agent.host.entryUrl);
  await signIn(agent.page, agent.person.email);
  await inboxReady(agent.page);
  return agent.page;
}

export async function stopAgent(agent) {
  await agent.context?.close().catch(() => {});
  await agent.host?.stop();
  await agent.keyring?.stop();
  agent.dirs.remove();
}

/**
 * The fixture of the inbox suites: one simulator, one Chromium and one agent's host per file;
 * per test a reset simulator and a fresh browser context signed in again (the reset ends every
 * session). `suite.second(person)` adds a colleague for the rest of the test.
 */
export function useInboxSuite(prefix, person = PEOPLE.owner) {
  const suite = {
    extra: [],
    async second(other) {
      const agent = await startAgent(other);
      suite.extra.push(agent);
      await openInbox(suite.browser, agent);
      return agent;
    },
  };

  before(async () => {
    suite.sim = await startSimulator();
    suite.browser = await launchChromium();
    suite.agent = await startAgent(person);
  });
  after(async () => {
    if (suite.agent) await stopAgent(suite.agent);
    await suite.browser?.close();
    await suite.sim?.stop();
  });
  beforeEach(async () => {
    await suite.sim.reset();
    suite.page = await openInbox(suite.browser, suite.agent);
    suite.view = inboxView(suite.page);
  });
  afterEach(async (t) => {
    const pages = [suite.agent, ...suite.extra].filter((a) => a.page);
    for (const [n, agent] of pages.entries()) {
      const name = n === 0 ? `${prefix} ${t.name}` : `${prefix} ${t.name} ${agent.person.email}`;
      await agent.page.screenshot({ path: artifactPath(name) }).catch(() => {});
    }
    for (const agent of suite.extra.splice(0)) await stopAgent(agent);
    await suite.agent.context?.close();
    suite.agent.context = null;
  });
  return suite;
}

let phoneSeq = 0;

/** A phone number no seeded chat has: 62899 and eight digits. */
export function newPhone() {
  phoneSeq += 1;
  return `62899${String(process.pid % 1000).padStart(3, "0")}${String(phoneSeq).padStart(5, "0")}`;
}

/** A customer writes to the shop (a new chat for an unknown number). */
export function customerWrites(sim, fields) {
  return sim.control("POST", "inbox/incoming", { device_jid: SHOP, ...fields });
}

/** Opens the chat named `name` from the list and waits for its thread. */
export async function openChat(page, name) {
  const view = inboxView(page);
  await view.row(name).click();
  await view.paneFor(name).waitFor();
  await waitFor(async () => !(await view.thread.getByText("Memuat pesan…").count()), {
    what: `the thread of ${name} to load`,
  });
  return view;
}
