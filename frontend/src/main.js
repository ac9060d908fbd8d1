// The bridge goes first: it installs the host's event entry point and tells the host the
// page is ready, before any component runs.
import "./bridge.js";
import { createApp } from "vue";
import App from "./App.vue";
import "./styles/theme.css";
import "./styles/base.css";

createApp(App).mount("#app");
