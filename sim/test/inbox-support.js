import assert from "node:assert/strict";
import { openFeed } from "./support/feeds.js";
import { AGENT, BATIK, OWNER } from "./support/sim.js";

export const SHOP = "6281234567890@s.whatsapp.net";
export const WAREHOUSE = "6285711223344@s.whatsapp.net";
export const CLINIC = "6281398765432@s.whatsapp.net";
export const NO_PERMISSION = "Anda tidak memiliki izin untuk melakukan tindakan ini";

// A signed-in caller of the inbox: get(path, query) and send(method, path, json)
// resolve to the raw answer; data(...) to payload.data after checking for 200.
export async function inboxCaller(api, { who = OWNER, org = BATIK } = {}) {
  const { access_token: token } = await api.login(who);
  const get = (path, query = {}) => {
    const q = new URLSearchParams(query).toString();
    return api.request("GET", q ? `${path}?${q}` : path, { token, org });
  };
  const send = (method, path, json) => api.request(method, path, { token, org, json });
  const data = async (answer) => {
    const res = await answer;
    assert.ok(res.status === 200, `${res.status} ${res.text}`);
    return res.body.payload.data;
  };
  return { token, org, get, send, data };
}

// A signed-in caller with its chat feed open (`feed`, see support/feeds.js).
export async function withFeed(api, who) {
  const caller = await inboxCaller(api, { who });
  return { ...caller, feed: await openFeed(api, caller.token) };
}

export const asAgent = (api) => inboxCaller(api, { who: AGENT });

export async function chatsOf(caller, query = {}) {
  return caller.data(caller.get("/api/wa/chats", { device_jid: SHOP, ...query }));
}

export async function longChat(caller) {
  return (await chatsOf(caller)).find((c) => c.name.startsWith("Hartini"));
}
