// The service side of the benchmark: a signed-in client of the simulator's REST API (to read
// what the page will be shown) and the data the page is measured on, made with the simulator's
// control API.

export const SHOP = "6281234567890@s.whatsapp.net";
export const WAREHOUSE = "6285711223344@s.whatsapp.net";
export const OWNER = { email: "owner@demo.test", password: "demo-pelaso" };
const SHOP_ORG = "Toko Batik Sekar";
const CHAT_PAGE = 200;

/** The owner signed in to the simulator, with `get(path, query)` answering payload.data. */
export async function serviceClient(simUrl) {
  const login = await fetch(`${simUrl}/api/auth/authenticate`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(OWNER),
  });
  if (!login.ok) throw new Error(`sign-in at the simulator: ${login.status}`);
  const token = (await login.json()).payload.data.tokens.access_token;
  const headers = {
    authorization: `Bearer ${token}`,
    accept: "application/json",
  };
  const get = async (path, query = {}) => {
    const res = await fetch(`${simUrl}${path}?${new URLSearchParams(query)}`, {
      headers,
    });
    const body = await res.json();
    if (!res.ok)
      throw new Error(`GET ${path}: ${res.status} ${JSON.stringify(body)}`);
    return body.payload.data;
  };
  const orgs = await get("/api/orgs");
  const org = orgs.find((o) => o.name === SHOP_ORG);
  if (!org) throw new Error(`no organisation "${SHOP_ORG}" for the owner`);
  headers["x-organization"] = String(org.id);
  return { get };
}

/** JIDs of the chats on the "Semua" tab (open chats) of a number, in list order. */
export async function openChatJids(client, deviceJid) {
  const jids = [];
  for (;;) {
    const page = await client.get("/api/wa/chats", {
      device_jid: deviceJid,
      status: "open",
      offset: String(jids.length),
    });
    jids.push(...page.map((c) => c.chat_jid));
    if (page.length < CHAT_PAGE) return jids;
  }
}

// Bulk chats are partly resolved (they leave the open tab), so top up until the tab holds
// exactly `target` chats; each round adds the shortfall, which never overshoots.
async function fillOpenTab(sim, client, deviceJid, target) {
  for (;;) {
    const open = await openChatJids(client, deviceJid);
    if (open.length > target) {
      throw new Error(
        `${deviceJid} already has ${open.length} open chats, more than ${target}`,
      );
    }
    if (open.length === target) return open;
    await sim.control("POST", "inbox/chats", {
      device_jid: deviceJid,
      count: target - open.length,
    });
  }
}

// A chat of `count` messages whose newest one, from the customer, reads `newest`.
async function chatWithThread(sim, { phone, name, newest, count }) {
  const { chat } = await sim.control("POST", "inbox/incoming", {
    device_jid: SHOP,
    phone,
    name,
    text: newest,
  });
  if (count > 1) {
    await sim.control("POST", "inbox/thread", {
      device_jid: SHOP,
      chat_jid: chat.chat_jid,
      count: count - 1,
    });
  }
  return { name, newest, chatJid: chat.chat_jid, count };
}

/**
 * Seeds the shop number with two test chats (a long thread and a one-page one) and bulk chats
 * up to `chats` on its open tab, and the warehouse number (connected, so the page looks the
 * same) up to `floorChats`. Answers what the measurements need.
 */
export async function seedInbox(
  sim,
  client,
  { chats, floorChats, messages, floorMessages },
) {
  await sim.control("POST", "inbox/device", {
    device_jid: WAREHOUSE,
    connected: true,
  });
  const long = await chatWithThread(sim, {
    phone: "6289920000001",
    name: `Uji ${messages} Pesan`,
    newest: `Pesan terbaru dari uji ${messages} pesan`,
    count: messages,
  });
  const short = await chatWithThread(sim, {
    phone: "6289920000002",
    name: `Uji ${floorMessages} Pesan`,
    newest: `Pesan terbaru dari uji ${floorMessages} pesan`,
    count: floorMessages,
  });
  const shopJids = await fillOpenTab(sim, client, SHOP, chats);
  const floorJids = await fillOpenTab(sim, client, WAREHOUSE, floorChats);
  const newestPage = await client.get("/api/wa/chats/messages", {
    device_jid: SHOP,
    chat_jid: long.chatJid,
  });
  return {
    shop: { jid: SHOP, jids: shopJids },
    floor: { jid: WAREHOUSE, jids: floorJids },
    long,
    short,
    // Our messages among the long chat's newest page: what receipts tick.
    ownIds: newestPage.filter((m) => m.from_me).map((m) => m.message_id),
  };
}
