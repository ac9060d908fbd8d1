// The peer: the same service requests straight from Node to the simulator, no host and no page,
// so the bridge's share of a round trip shows beside what the service itself costs.
import { performance } from "node:perf_hooks";

export async function directSeries(simUrl, { email, password }, steps) {
  const login = await fetch(`${simUrl}/api/auth/authenticate`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  const token = (await login.json()).payload.data.tokens.access_token;
  const headers = {
    authorization: `Bearer ${token}`,
    accept: "application/json",
  };
  const results = [];
  for (const step of steps) {
    const get = async () => {
      const res = await fetch(simUrl + step.path, { headers });
      const body = await res.json();
      if (!res.ok) throw new Error(`${step.path}: ${res.status}`);
      return body;
    };
    for (let i = 0; i < step.warmup; i++) await get();
    const durations = [];
    const start = performance.now();
    for (let i = 0; i < step.count; i++) {
      const t0 = performance.now();
      await get();
      durations.push(performance.now() - t0);
    }
    results.push({
      name: step.name,
      durations,
      totalMs: performance.now() - start,
    });
  }
  return results;
}
