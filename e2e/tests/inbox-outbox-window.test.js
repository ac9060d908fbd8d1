// In the app's own window: a text typed while the service is really out of reach (the tests'
// TCP proxy cut) waits, survives closing and starting the app again, and goes out once after
// the start, when the service is back.
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import { makeAppDirs } from "../support/app-dirs.js";
import { artifactPath } from "../support/artifacts.js";
import { servicePort } from "../support/config.js";
import { PEOPLE, SHOP, chatRowXPath, newPhone } from "../support/inbox.js";
import { WAIT_LIMIT_MS, waitFor } from "../support/poll.js";
import { asUser } from "../support/service-calls.js";
import { startSimulator } from "../support/sim.js";
import { startTcpProxy } from "../support/tcp-proxy.js";
import { signInWindow, startWindowApp, waitForDesktopPage } from "../support/window-app.js";

// Whether a file of the web view's local storage holds `text` (as UTF-8 or UTF-16).
function storedOnDisk(dirs, text) {
  const folder = path.join(dirs.env.XDG_DATA_HOME, "pelaso-chat", "webview", "localstorage");
  if (!existsSync(folder)) return false;
  const forms = [Buffer.from(text, "utf8"), Buffer.from(text, "utf16le")];
  return readdirSync(folder).some((name) => {
    const bytes = readFileSync(path.join(folder, name));
    return forms.some((form) => bytes.includes(form));
  });
}

const TEXT = "Siap kak, besok dikirim";

// The tick title of the own bubble holding TEXT, or null while there is none.
const ownTick = (session) =>
  session.execute(
    `const own = [...document.querySelectorAll('[role="log"] .row.own')]
       .find((row) => row.innerText.includes(arguments[0]));
     return own?.querySelector('[role="img"]')?.getAttribute("title") ?? null;`,
    TEXT,
  );

describe("inbox window: the service out of reach", () => {
  let sim;
  let proxy;
  let dirs;
  let app;

  before(async () => {
    sim = await startSimulator({ port: 0 });
    proxy = await startTcpProxy(servicePort(), {
      host: "127.0.0.1",
      port: Number(new URL(sim.url).port),
    });
  });
  after(async () => {
    await proxy?.stop();
    await sim?.stop();
  });
  afterEach(async (t) => {
    await app?.session.screenshot(artifactPath(`inbox outbox window ${t.name}`)).catch(() => {});
    await app?.stop();
    app = null;
    dirs?.remove();
  });

  test("a waiting text survives closing and restarting the app and goes out once", async () => {
    await sim.reset();
    const phone = newPhone();
    const chatJid = `${phone}@s.whatsapp.net`;
    await sim.control("POST", "inbox/incoming", {
      device_jid: SHOP,
      phone,
      name: "Rudi Hartono",
      text: "Kapan dikirim kak?",
    });
    dirs = makeAppDirs();
    app = await startWindowApp(dirs);
    let { session } = app;
    await signInWindow(session, PEOPLE.owner.email);
    const feedOn = () => session.execute(`return document.body.innerText.includes("Terhubung");`);
    await waitFor(feedOn, { what: "the inbox with its chat feed connected" });
    const row = await waitFor(() => session.findByXPath(chatRowXPath("Rudi Hartono")), {
      what: "the customer's chat in the list",
    });
    await session.click(row);
    const input = await waitFor(() => session.find('textarea[aria-label="Tulis pesan"]'), {
      what: "the composer",
    });

    await proxy.cut();
    await waitFor(
      () => session.execute(`return document.body.innerText.includes("Menyambung ulang…");`),
      { what: "the feed to notice the cut" },
    );
    await session.type(input, TEXT);
    await session.click(await session.find('button[aria-label="Kirim"]'));
    await waitFor(async () => (await ownTick(session)) === "Menunggu koneksi", {
      what: "the text to wait",
    });
    // The web view writes local storage to disk a moment later: the test waits until the text
    // is there, so that closing the app cannot be what loses it.
    await waitFor(() => storedOnDisk(dirs, TEXT), { what: "the waiting text on disk" });
    await app.stop();

    await proxy.restore();
    app = await startWindowApp(dirs);
    session = app.session;
    await waitForDesktopPage(session);
    // The session kept in the keyring signs the same user in again; else the form does.
    const signedIn = await waitFor(
      () =>
        session.execute(
          `return document.querySelector("#login-email") ? "form" :
                  document.body.innerText.includes("Terhubung") ? "inbox" : null;`,
        ),
      { what: "the login form or the inbox" },
    );
    if (signedIn === "form") await signInWindow(session, PEOPLE.owner.email);

    const sent = async () => {
      const res = await asUser(
        sim,
        PEOPLE.owner.email,
        "GET",
        `/api/wa/chats/messages?device_jid=${encodeURIComponent(SHOP)}&chat_jid=${encodeURIComponent(chatJid)}`,
      );
      return (await res.json()).payload.data.filter((m) => m.from_me).map((m) => m.text);
    };
    await waitFor(async () => (await sent()).length > 0, {
      what: "the kept text at the service",
      limit: WAIT_LIMIT_MS * 3,
    });
    assert.deepEqual(await sent(), [TEXT]);
    const counts = await sim.requestCounts();
    assert.equal(counts["/api/wa/messages"], 1, JSON.stringify(counts));
  });
});
