// What runs inside the page: a sequence of bridge calls, one at a time, each timed with the page's
// own clock from the call until its promise settled. Kept as source text because it is sent
// into two engines (Chromium through Playwright, WebKitGTK through WebDriver).

// call(method, args) -> Promise; plan: [{name, method, args, warmup, count, expect}], where expect
// is "reject" or {dataLength}. Answers [{name, durations: [ms], totalMs, resolution}].
async function runPlan(call, plan) {
  const settle = (method, args) =>
    call(method, args).then(
      (value) => ({ value }),
      (error) => ({ error: String(error?.message ?? error) }),
    );
  const verify = (step, outcome) => {
    if (step.expect === "reject") {
      if (!("error" in outcome))
        throw new Error(`${step.name}: expected a rejection`);
    } else if (outcome.value?.data?.length !== step.expect.dataLength) {
      throw new Error(
        `${step.name}: unexpected answer ${JSON.stringify(outcome).slice(0, 200)}`,
      );
    }
  };
  // The page clock's step: WebKit coarsens performance.now() to whole milliseconds.
  const seen = new Set();
  for (
    const t0 = performance.now();
    seen.size < 3 && performance.now() - t0 < 100;
  ) {
    seen.add(performance.now());
  }
  const ticks = [...seen].sort((a, b) => a - b);
  const resolution = ticks.length > 1 ? ticks[1] - ticks[0] : undefined;
  const results = [];
  for (const step of plan) {
    for (let i = 0; i < step.warmup; i++)
      verify(step, await settle(step.method, step.args));
    const durations = [];
    const start = performance.now();
    for (let i = 0; i < step.count; i++) {
      const t0 = performance.now();
      const outcome = await settle(step.method, step.args);
      durations.push(performance.now() - t0);
      if (i === 0 || i === step.count - 1) verify(step, outcome);
    }
    results.push({
      name: step.name,
      durations,
      totalMs: performance.now() - start,
      resolution,
    });
  }
  return results;
}

// Browser mode: the page's transport is a WebSocket to the host that served it, with the secret
// of the page's address.
async function socketBench({ login, plan }) {
  const socket = new WebSocket(
    `ws://${location.host}/__bridge${location.search}`,
  );
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error("the bridge socket did not open"));
  });
  const waiting = new Map();
  let nextId = 1;
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    const done = waiting.get(message.id);
    if (!done) return;
    waiting.delete(message.id);
    done(message);
  };
  const call = (method, args) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, (m) =>
        m.ok ? resolve(m.value) : reject(new Error(m.error)),
      );
      socket.send(JSON.stringify({ id, method, args }));
    });
  await call("Login", login);
  const results = await runPlan(call, plan);
  socket.close();
  return results;
}

// The window: the script message handler, whose postMessage answers a promise. Without a login
// the page is already signed in.
async function desktopBench({ login, plan }) {
  const handler = window.webkit.messageHandlers.pelaso;
  const call = (method, args) => handler.postMessage({ method, args });
  if (login) await call("Login", login);
  return runPlan(call, plan);
}

/** An expression for Playwright's page.evaluate. */
export function browserExpression(input) {
  return `(() => { ${runPlan}; return (${socketBench})(${JSON.stringify(input)}); })()`;
}

/** A body for WebDriver's executeAsync: the callback gets {ok} or {error}. */
export function windowScript(input) {
  return `const done = arguments[arguments.length - 1];
    ${runPlan}
    (${desktopBench})(${JSON.stringify(input)}).then(
      (ok) => done({ ok }), (e) => done({ error: String(e?.message ?? e) }));`;
}
