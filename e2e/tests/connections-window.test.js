// The connections screen and the story feed in the app's own WebKitGTK window: the QR code
// drawn by the page, and a story's picture and video fetched through the host's media paths.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { waitFor } from "../support/poll.js";
import { signInWindow } from "../support/window-app.js";
import { useWindowSuite } from "../support/window-suite.js";

const railButton = (label) => `nav[aria-label="Menu utama"] button[title="${label}"]`;

describe("window: connections and stories", () => {
  const suite = useWindowSuite("window");

  test("shows a pairing code and plays a contact's stories through the host", async () => {
    const app = await suite.startApp();
    const { session } = app;
    await signInWindow(session, "owner@demo.test");

    const connections = await waitFor(() => session.find(railButton("Koneksi")), {
      what: "the rail with Koneksi",
    });
    await session.click(connections);
    await session.click(
      await waitFor(() => session.findByXPath("//button[normalize-space()='Pairing Perangkat']"), {
        what: "the pairing button",
      }),
    );
    const qrWidth = () =>
      session.execute(`
        const img = document.querySelector('img[alt="Scan dengan WhatsApp"]');
        return img && img.complete ? img.naturalWidth : 0;`);
    assert.equal(await waitFor(qrWidth, { what: "the QR code" }), 320);
    await session.screenshot(artifactPath("window connections pairing"));
    await session.click(await session.find('[role="dialog"] button[aria-label="Tutup"]'));

    await session.click(await session.find(railButton("Story Kontak")));
    await session.click(
      await waitFor(() => session.find('button[aria-label="Lihat story Bu Sri"]'), {
        what: "Bu Sri's stories",
      }),
    );
    await session.click(await session.find('button[aria-label="Story berikutnya"]'));
    const picture = () =>
      session.execute(`
        const img = document.querySelector('.viewer .stage img');
        return img && img.complete && img.naturalWidth > 0;`);
    await waitFor(picture, { what: "the story's picture through the host" });
    await session.screenshot(artifactPath("window story feed"));

    await session.click(await session.find('button[aria-label="Lihat story Pak Joko"]'));
    const video = () =>
      session.execute(`
        const v = document.querySelector('.viewer .stage video');
        return v && v.readyState >= 1 ? v.videoWidth : 0;`);
    assert.ok((await waitFor(video, { what: "the story's video through the host" })) > 0);
  });
});
