// The page in the app's own WebKitGTK window, driven through WebKitWebDriver: signing in and out
// over the desktop bridge, and a conversation with a live customer, the way a person does it.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { SHOP, chatRowXPath, newPhone } from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { elementArgument } from "../support/webdriver.js";
import { signInWindow } from "../support/window-app.js";
import { useWindowSuite } from "../support/window-suite.js";

const OWNER = "owner@demo.test";
const run = promisify(execFile);

const bodyText = (session) => session.execute("return document.body.innerText;");
const orgChoices = (session) =>
  session.execute(
    `return [...(document.querySelector('select[title="Organisasi"]')?.options ?? [])].map((o) => o.text);`,
  );
const emailValue = (session) =>
  session.execute(`return document.getElementById("login-email")?.value ?? null;`);
// The user in the inbox's side header, which opens the account menu.
const ACCOUNT_BUTTON = 'aside[aria-label="Percakapan"] button[aria-haspopup]';

/** The title of the app's X window, as the window manager and the task bar read it. */
async function windowTitle(pid) {
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--pid", String(pid)]);
  const [id] = stdout.trim().split("\n");
  return (await run("xdotool", ["getwindowname", id])).stdout.trim();
}

async function waitForTitle(pid, expected) {
  let seen;
  try {
    await waitFor(async () => (seen = await windowTitle(pid)) === expected, {
      what: `the window title ${JSON.stringify(expected)}`,
    });
  } catch (err) {
    throw new Error(`${err.message}; the title read ${JSON.stringify(seen)}`);
  }
}

async function signIn(session) {
  await signInWindow(session, OWNER);
}

describe("window", () => {
  const suite = useWindowSuite("window");

  test("signs in, shows the user, signs out keeping the e-mail", async () => {
    const app = await suite.startApp();
    const { session } = app;
    await signIn(session);

    const orgs = await waitFor(
      async () => {
        const choices = await orgChoices(session);
        return choices.length > 1 && choices;
      },
      { what: "the signed-in frame with both organisations" },
    );
    assert.deepEqual(orgs, ["Toko Batik Sekar", "Klinik Sehat Sentosa"]);
    assert.match(await bodyText(session), /Rina Kusumawati/);
    await session.screenshot(artifactPath("window signed in"));

    await session.click(await session.find(ACCOUNT_BUTTON));
    await session.click(await session.findByXPath("//button[normalize-space()='Keluar akun']"));
    assert.equal(
      await waitFor(() => emailValue(session), { what: "the login form after signing out" }),
      OWNER,
    );
    assert.equal(suite.dirs.settings().email, OWNER);
  });

  test("answers a customer who writes while the chat list is open", async () => {
    const app = await suite.startApp();
    const { session } = app;
    await signIn(session);
    const feedOn = () => session.execute(`return document.body.innerText.includes("Terhubung");`);
    await waitFor(feedOn, { what: "the inbox with its chat feed connected" });

    // The window's title counts the unread messages of the list.
    const tabCount = () =>
      session.execute(`
        const count = document.querySelector('[role="tablist"] [aria-label$="belum dibaca"]');
        return count ? Number(count.textContent) : 0;`);
    const unread = await waitFor(tabCount, { what: "the unread counter" });
    await waitForTitle(app.app.pid, `(${unread}) Pelaso Chat`);

    const phone = newPhone();
    await suite.sim.control("POST", "inbox/incoming", {
      device_jid: SHOP,
      phone,
      name: "Indah Permata",
      text: "Kak, kain sutra masih ada?",
    });
    const row = await waitFor(() => session.findByXPath(chatRowXPath("Indah Permata")), {
      what: "the customer's chat in the list",
    });
    await waitForTitle(app.app.pid, `(${unread + 1}) Pelaso Chat`);

    await session.click(row);
    const thread = () =>
      session.execute(`return document.querySelector('[role="log"]')?.innerText ?? "";`);
    await waitFor(async () => (await thread()).includes("Kak, kain sutra masih ada?"), {
      what: "the customer's message in the thread",
    });
    await waitForTitle(app.app.pid, `(${unread}) Pelaso Chat`);

    const input = await session.find('textarea[aria-label="Tulis pesan"]');
    await session.type(input, "Masih, kak");
    // WebKitWebDriver types no characters beyond the Basic Multilingual Plane; the emoji goes
    // in the way an input method puts it.
    await session.execute(
      `const input = arguments[0];
       input.value += " 🙏";
       input.dispatchEvent(new InputEvent("input", { bubbles: true }));`,
      elementArgument(input),
    );
    await session.click(await session.find('button[aria-label="Kirim"]'));
    const ownTick = () =>
      session.execute(`
        const own = [...document.querySelectorAll('[role="log"] .row.own')]
          .find((row) => row.innerText.includes("Masih, kak 🙏"));
        return own?.querySelector('[role="img"]')?.getAttribute("title") ?? null;`);
    await waitFor(async () => ["Diterima", "Dibaca"].includes(await ownTick()), {
      what: "the reply to be delivered",
    });

    await suite.sim.control("POST", "inbox/incoming", {
      device_jid: SHOP,
      phone,
      text: "Oke, saya pesan 2 meter",
    });
    await waitFor(async () => (await thread()).includes("Oke, saya pesan 2 meter"), {
      what: "the customer's answer in the open chat",
    });
    await session.screenshot(artifactPath("window inbox conversation"));
  });
});
