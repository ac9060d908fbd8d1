export const HOST = "127.0.0.1";

export const DEFAULTS = Object.freeze({
  port: 8787,
  accessTtlMs: 15 * 60 * 1000,
  refreshTtlMs: 30 * 24 * 60 * 60 * 1000,
  feedTtlMs: 60 * 1000,
  logLimit: 200,
  bodyLimit: 25 * 1024 * 1024,
});

function parseInteger(name, text, { min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  if (!/^\d+$/.test(text.trim())) throw new Error(`${name} must be a whole number, got "${text}"`);
  const value = Number(text.trim());
  if (value < min || value > max) throw new Error(`${name} must be between ${min} and ${max}`);
  return value;
}

// Settings read from the environment when the simulator runs as a program.
export function configFromEnv(env = process.env) {
  const config = {};
  if (env.PELASO_SIM_PORT) {
    config.port = parseInteger("PELASO_SIM_PORT", env.PELASO_SIM_PORT, { max: 65535 });
  }
  if (env.PELASO_SIM_ACCESS_TTL_SECONDS) {
    const seconds = parseInteger(
      "PELASO_SIM_ACCESS_TTL_SECONDS",
      env.PELASO_SIM_ACCESS_TTL_SECONDS,
      {
        min: 1,
      },
    );
    config.accessTtlMs = seconds * 1000;
  }
  return config;
}

export function resolveConfig(options = {}) {
  const config = { ...DEFAULTS };
  for (const [key, value] of Object.entries(options)) {
    if (value !== undefined && key in DEFAULTS) config[key] = value;
  }
  return config;
}
