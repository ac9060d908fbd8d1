// The bridge goes first: it installs the host's event entry point and tells the host the
// page is ready, before any component runs. The theme store sets the colours before the
// first paint.
import "./bridge.js";
import "./stores/theme.js";
import { createApp } from "vue";
import App from "./App.vue";
import "./styles/theme.css";
import "./styles/base.css";
import "./styles/controls.css";
import "./styles/layout.css";

createApp(App).mount("#app");
