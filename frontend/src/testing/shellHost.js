// A fake host for the signed-in frame: the session methods answer with two organisations,
// their numbers and a relay, and service calls (Call) go to a table of "METHOD /path"
// handlers that receive the parsed body and the query.
export const OWNER_ORG = {
  id: 1,
  name: "Toko Batik Sekar",
  is_owner: true,
  permissions: [],
};
export const AGENT_ORG = {
  id: 2,
  name: "Klinik Sehat",
  is_owner: false,
  permissions: ["org.chat.read"],
};
export const DEVICES = [
  {
    jid: "6281234567890@s.whatsapp.net",
    name: "CS Toko Online",
    push_name: "Batik Sekar",
    connected: true,
    relays: [],
    relay_active: "",
  },
  {
    jid: "6285711223344@s.whatsapp.net",
    name: "",
    push_name: "Gudang",
    connected: false,
    relays: [],
    relay_active: "",
  },
];
export const RELAY = { enabled: false, online: false, id: "a1b2c3d4e5f60718", label: "Kasir" };
export const USER = { id: 7, full_name: "Sari Wulandari", email: "sari@toko.test" };

export function shellHandlers({ orgs = [OWNER_ORG, AGENT_ORG], api = {}, ...methods } = {}) {
  return {
    Boot: () => ({ settings: { api_url: "https://api.test" }, user: USER }),
    Orgs: () => orgs,
    SelectOrg: () => null,
    Devices: () => DEVICES,
    SelectDevice: () => null,
    RelayState: () => RELAY,
    SetRelay: (on) => ({ ...RELAY, enabled: on }),
    Version: () => "1.4.0",
    CheckUpdate: () => null,
    Notify: () => null,
    Logout: () => null,
    Call: async (method, path, query, body) => {
      const handler = api[`${method} ${path}`];
      if (!handler) throw `tidak ada di tes: ${method} ${path}`;
      return { data: await handler(body ? JSON.parse(body) : null, query), meta: null };
    },
    ...methods,
  };
}

/** The service calls made so far as "METHOD /path" texts. */
export function apiCalls(host) {
  return host.calls.filter((c) => c.method === "Call").map((c) => `${c.args[0]} ${c.args[1]}`);
}
