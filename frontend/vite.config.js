import { defineConfig } from "vite";
import vue from "@vitejs/plugin-vue";

// The built page is embedded into the desktop executable and served from the root of
// its own scheme (pelaso://app/index.html, files under /assets/), so every URL is absolute
// from "/" and nothing may come from the network.
export default defineConfig({
  base: "/",
  plugins: [vue()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    sourcemap: false,
    // WebKitGTK 2.40+ and current Chromium both run ES2022 natively.
    target: "es2022",
    cssTarget: ["safari16", "chrome111"],
    reportCompressedSize: false,
  },
  test: {
    environment: "happy-dom",
    include: ["src/**/*.test.js"],
    setupFiles: ["src/testing/setup.js"],
    restoreMocks: true,
    // Mount tests that load whole screens take a few seconds on a busy 2-core machine; the
    // limit only catches a test that hangs.
    testTimeout: 20_000,
    // Dates are shown in the local zone; the tests pin it so their expectations hold anywhere.
    env: { TZ: "Asia/Jakarta" },
  },
});
