// The Windows build's host (pelaso-chat.exe under Wine, in browser mode) driven from Chromium
// against the simulator: signing in, choosing the organisation and number, a chat with a reply,
// a live incoming message with its notification, and the relay going online. Skipped when the
// Windows build or its Wine prefix is absent (scripts/test-windows.sh makes both and runs this).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { recordBridgeFrames } from "../support/bridge-frames.js";
import { launchChromium } from "../support/chromium.js";
import {
  CONTEXT,
  SHOP,
  customerWrites,
  inboxReady,
  newPhone,
  openChat,
  rowUnread,
  tickOf,
} from "../support/inbox.js";
import { WAIT_LIMIT_MS, waitFor } from "../support/poll.js";
import { shell, signIn } from "../support/screens.js";
import { startSimulator } from "../support/sim.js";
import {
  startWindowsBrowserHost,
  windowsBuildMissing,
  windowsServicePort,
} from "../support/windows-host.js";

const missing = windowsBuildMissing();
if (missing) console.log(`# Windows browser mode skipped: ${missing}`);

describe("Windows build: browser mode under Wine", { skip: missing ?? false }, () => {
  const run = {};

  before(async () => {
    run.sim = await startSimulator({ port: windowsServicePort() });
    run.browser = await launchChromium();
    run.host = await startWindowsBrowserHost();
    run.context = await run.browser.newContext(CONTEXT);
    run.context.setDefaultTimeout(WAIT_LIMIT_MS * 2);
    run.page = await run.context.newPage();
    run.bridge = await recordBridgeFrames(run.page);
  });
  after(async () => {
    await run.page?.screenshot({ path: artifactPath("windows browser mode") }).catch(() => {});
    await run.context?.close();
    await run.browser?.close();
    await run.host?.stop();
    await run.sim?.stop();
  });

  test("an agent signs in, answers a chat, hears a new one and relays", async () => {
    const { page, sim } = run;
    await page.goto(run.host.entryUrl);
    await signIn(page, "owner@demo.test");

    // The owner belongs to two organisations: the shop, with its customer-service number.
    const view = shell(page);
    await view.orgPicker.selectOption({ label: "Toko Batik Sekar" });
    await view.numberPicker.selectOption(SHOP);
    await inboxReady(page); // the chat feed connected from the Windows host
    assert.equal(await view.numberPicker.inputValue(), SHOP);

    // A chat, and a reply that the service confirms.
    const phone = newPhone();
    await customerWrites(sim, { phone, name: "Wulan Sari", text: "Kak, kain ini ready?" });
    const chat = await openChat(page, "Wulan Sari");
    await chat.bubble("Kak, kain ini ready?").waitFor();
    await chat.input.fill("Ready kak, silakan diorder");
    await chat.input.press("Enter");
    // Shown at once, then one bubble with the service's message id and its tick.
    const reply = chat.bubble("Ready kak, silakan diorder");
    await waitFor(
      async () => (await reply.count()) === 1 && (await reply.getAttribute("data-message-id")),
      { what: "the reply reconciled with the service's record" },
    );
    assert.notEqual(await tickOf(reply), "Mengirim…");
    const sent = await sim.control("GET", "requests/log?path=/api/wa/messages");
    const posted = sent.filter((r) => r.method === "POST").map((r) => JSON.parse(r.body));
    assert.deepEqual(
      posted.map((b) => [b.chat_jid, b.message]),
      [[`${phone}@s.whatsapp.net`, "Ready kak, silakan diorder"]],
    );

    // Another customer writes while this chat is open: the list shows it live and the page asks
    // the host for a desktop notification.
    await page.evaluate(() => (document.hasFocus = () => true));
    const noticed = (await run.bridge.calls("Notify")).length;
    const other = newPhone();
    await customerWrites(sim, { phone: other, name: "Hendra Gunawan", text: "Ongkir ke Solo?" });
    await waitFor(async () => (await rowUnread(chat.row("Hendra Gunawan"))) === "1", {
      what: "the new chat in the list",
    });
    await waitFor(async () => (await run.bridge.calls("Notify")).length > noticed, {
      what: "a notification request",
    });
    const [jid, heading, body] = (await run.bridge.calls("Notify")).at(-1).args;
    assert.equal(jid, `${other}@s.whatsapp.net`);
    assert.equal(heading, "Hendra Gunawan");
    assert.match(body, /Ongkir ke Solo\?$/);

    // Relaying on: the Windows host opens the relay's control connection and shows online.
    await view.relayPill.click();
    const dialog = page.getByRole("dialog", { name: "Relay WhatsApp" });
    await dialog.getByRole("switch").click();
    await waitFor(async () => (await view.relayPill.innerText()).trim() === "Relay aktif", {
      what: "the pill to show the relay online",
    });
    const relay = await sim.control("GET", "relay?brief=1");
    assert.ok(relay.controls.length > 0, "the service sees the relay's control connection");
  });
});
