// Calls to the simulated service as a signed-in demo user, for a test to set the scene the
// way a colleague on another machine would.
import assert from "node:assert/strict";
import { DEMO_PASSWORD } from "./screens.js";

/** The shop's organisation, "Toko Batik Sekar". */
export const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";

/** The clinic, "Klinik Sehat Sentosa", where the owner is a member too. */
export const KLINIK = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";

/** One call as `email` in the organisation `org`; fails on any status but 200. */
export async function asUser(sim, email, method, route, body, org = BATIK) {
  const auth = await fetch(`${sim.url}/api/auth/authenticate`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email, password: DEMO_PASSWORD }),
  });
  const token = (await auth.json()).payload.data.tokens.access_token;
  const res = await fetch(`${sim.url}${route}`, {
    method,
    headers: {
      authorization: `Bearer ${token}`,
      "x-organization": org,
      ...(body === undefined ? {} : { "content-type": "application/json" }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  assert.equal(res.status, 200, `${method} ${route}`);
  return res;
}

/** `email` writes `count` numbered messages to everyone: "Pesan panjang 1" … */
export async function postLongThread(sim, email, count) {
  for (let n = 1; n <= count; n += 1) {
    await asUser(sim, email, "POST", "/api/org/team-chat/messages", {
      peer: "",
      body: `Pesan panjang ${n}`,
    });
  }
}
