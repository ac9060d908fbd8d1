// The shell's sections in rail order. Every screen but the inbox ("chat", which the shell
// always holds) is fetched the first time it is shown.
import { defineAsyncComponent } from "vue";
import { currentOrg, hasPermission } from "../stores/org.js";
import SectionFailed from "./SectionFailed.vue";
import SectionLoading from "./SectionLoading.vue";

function lazy(loader) {
  return defineAsyncComponent({
    loader,
    loadingComponent: SectionLoading,
    errorComponent: SectionFailed,
    delay: 150,
    // One quiet second try, then the screen says it could not be loaded.
    onError: (err, retry, fail, attempts) => (attempts <= 1 ? retry() : fail()),
  });
}

const section = (key, group, label, icon, permissions, extra = {}) => ({
  key,
  group,
  label,
  icon,
  permissions,
  badge: null,
  screen: null,
  ...extra,
});

export const SECTIONS = Object.freeze([
  section("home", "", "Beranda", "home", [], {
    screen: lazy(() => import("../sections/HomeSection.vue")),
  }),
  section("chat", "Percakapan", "Chat", "chat", ["org.chat.read"]),
  section("stories", "Percakapan", "Story Kontak", "story", ["org.chat.read"], {
    screen: lazy(() => import("../sections/StoryFeedSection.vue")),
  }),
  section("contacts", "Percakapan", "Kontak", "contacts", ["org.chat.read"], {
    screen: lazy(() => import("../sections/ContactsSection.vue")),
  }),
  section("campaigns", "Jualan", "Kampanye", "campaign", ["org.broadcast.manage"], {
    screen: lazy(() => import("../sections/CampaignsSection.vue")),
  }),
  section(
    "automation",
    "Otomatis",
    "Otomasi",
    "automation",
    ["org.auto-reply.manage", "org.flow.manage"],
    { screen: lazy(() => import("../sections/AutomationSection.vue")) },
  ),
  section("ai", "Otomatis", "Asisten AI", "ai", ["org.ai.manage"], {
    screen: lazy(() => import("../sections/AiSection.vue")),
  }),
  section(
    "reports",
    "Lainnya",
    "Laporan",
    "report",
    ["org.report.view", "org.flow.manage", "org.chat.read", "org.activity.view"],
    { screen: lazy(() => import("../sections/ReportsSection.vue")) },
  ),
  section("team", "Lainnya", "Chat Tim", "team", [], {
    badge: "team",
    screen: lazy(() => import("../sections/TeamSection.vue")),
  }),
  section("notifications", "Lainnya", "Notifikasi", "bell", [], {
    badge: "notifications",
    screen: lazy(() => import("../sections/NotificationsSection.vue")),
  }),
  section(
    "connections",
    "Lainnya",
    "Koneksi",
    "connections",
    ["org.device.manage", "org.webhook.manage", "org.chat.read", "org.api-key.manage"],
    { screen: lazy(() => import("../sections/ConnectionsSection.vue")) },
  ),
]);

/** The sections the user may see now; only the inbox while no organisation is current. */
export function visibleSections() {
  if (!currentOrg()) return SECTIONS.filter((s) => s.key === "chat");
  return SECTIONS.filter((s) => s.permissions.length === 0 || hasPermission(s.permissions));
}

export function sectionByKey(key) {
  return SECTIONS.find((s) => s.key === key) ?? null;
}
