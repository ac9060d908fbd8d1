// Waiting for a condition: ask again until it holds, and fail with what was last seen when the
// (generous) limit runs out. Nothing here measures how long a step took.
export const WAIT_LIMIT_MS = 30_000;
/** The limit for a program to start (a busy machine with a cold cache may take long). */
export const START_LIMIT_MS = 60_000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function describe(value) {
  if (value instanceof Error) return value.message;
  try {
    return JSON.stringify(value)?.slice(0, 500);
  } catch {
    return String(value);
  }
}

/** Resolves with the first truthy result of `check`; a throw counts as "not yet". */
export async function waitFor(
  check,
  { what = "a condition", limit = WAIT_LIMIT_MS, every = 50 } = {},
) {
  const deadline = Date.now() + limit;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    if (Date.now() >= deadline) {
      throw new Error(`gave up waiting for ${what}; last seen: ${describe(last)}`);
    }
    await sleep(every);
  }
}
