// For the component tests: a fake host whose Call answers from a table of routes
// ("METHOD /path" → function of {query, body}); what a route throws becomes the call's error.
import { installFakeHost } from "../../testing/fakeHost.js";

export function fakeService(routes, extra = {}) {
  const requests = [];
  const host = installFakeHost({
    Call: async (method, path, query, bodyText) => {
      const body = bodyText ? JSON.parse(bodyText) : null;
      requests.push({ method, path, query, body });
      const route = routes[`${method} ${path}`];
      if (!route) throw new Error(`tidak ada rute ${method} ${path}`);
      // Answers travel as JSON text in the real bridge: never share objects with the page.
      return { data: structuredClone(await route({ query, body })), meta: null };
    },
    ...extra,
  });
  return {
    host,
    requests,
    sent: (method, path) => requests.filter((r) => r.method === method && r.path === path),
  };
}

/** A promise with its resolve and reject at hand. */
export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
