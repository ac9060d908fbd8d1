import { configFromEnv } from "./config.js";
import { startSim } from "./sim.js";

let sim;
try {
  sim = await startSim(configFromEnv());
} catch (err) {
  console.error(`sim: ${err.message}`);
  process.exit(1);
}
console.log(`sim listening on ${sim.url}`);

for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, async () => {
    await sim.close();
    process.exit(0);
  });
}
