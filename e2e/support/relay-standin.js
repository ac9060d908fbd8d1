// While the host answers the relay methods with "fitur ini belum tersedia", the page's bridge
// socket gets a stand-in answer for RelayState and SetRelay (a relay that switches on and stays
// "connecting"); every other call, and the relay methods of a host that has them, go through
// to the real host untouched.
const RELAY_METHODS = new Set(["RelayState", "SetRelay"]);
const NOT_BUILT = /belum tersedia/;

export const STANDIN_RELAY = { id: "5f0c2b7e9a1d4c3b8e6f7a9d0c1b2e3f", label: "PC-Uji" };

export async function useRelayStandIn(page) {
  const state = { enabled: false, online: false, ...STANDIN_RELAY };
  const used = { count: 0 };
  await page.routeWebSocket(/\/__bridge$/, (ws) => {
    const server = ws.connectToServer();
    const asked = new Map();
    ws.onMessage((text) => {
      try {
        const call = JSON.parse(text);
        if (RELAY_METHODS.has(call.method)) asked.set(call.id, call);
      } catch {
        // not JSON: the host decides
      }
      server.send(text);
    });
    server.onMessage((text) => {
      let answer;
      try {
        answer = JSON.parse(text);
      } catch {
        ws.send(text);
        return;
      }
      const call = asked.get(answer?.id);
      asked.delete(answer?.id);
      if (!call || answer.ok || !NOT_BUILT.test(answer.error ?? "")) {
        ws.send(text);
        return;
      }
      used.count += 1;
      if (call.method === "SetRelay") state.enabled = Boolean(call.args[0]);
      ws.send(JSON.stringify({ id: answer.id, ok: true, value: { ...state } }));
    });
  });
  return used;
}
