// The fixed tables and small rules of the connections screen.

export const TABS = Object.freeze([
  {
    key: "devices",
    label: "Device WhatsApp",
    permissions: ["org.device.manage", "org.webhook.manage", "org.chat.read"],
  },
  { key: "keys", label: "Kunci API", permissions: ["org.api-key.manage"] },
  { key: "hooks", label: "Webhook Masuk", permissions: ["org.api-key.manage"] },
]);

/** The tabs the user may see, by `allowed(permissions)` (any-of). */
export function visibleTabs(allowed) {
  return TABS.filter((tab) => allowed(tab.permissions));
}

/** The current tab kept when still visible, else the first visible one, else "". */
export function keptTab(current, tabs) {
  return tabs.some((t) => t.key === current) ? current : (tabs[0]?.key ?? "");
}

export const REASON_TEXT = Object.freeze({
  logged_out: "Keluar dari sesi",
  banned: "Diblokir",
  stream_replaced: "Sesi digantikan di tempat lain",
});

export function deviceName(device) {
  return device?.name || device?.push_name || device?.jid || "";
}

/**
 * Applies a live "device" frame to the listed rows and the remembered reasons (a plain
 * object, JID → reason). True when the list should be loaded again: the number was logged
 * out or banned, or is not listed yet (a number that was just paired).
 */
export function applyDeviceFrame(rows, reasons, frame) {
  if (frame?.kind !== "device" || !frame.device) return false;
  const { device_jid: jid, connected, reason } = frame.device;
  const row = rows.find((d) => d.jid === jid);
  if (row) row.connected = Boolean(connected);
  if (Object.hasOwn(REASON_TEXT, reason ?? "")) reasons[jid] = reason;
  else delete reasons[jid];
  return !row || reason === "logged_out" || reason === "banned";
}

export const SCOPES = Object.freeze([
  { id: "wa.send", label: "Kirim pesan teks dan media" },
  { id: "wa.read", label: "Lihat device dan kontak, baca chat dan pencarian" },
]);

/** The selected scope ids after ticking or clearing one: a ticked id goes to the end. */
export function toggleScope(selected, id, on) {
  const rest = selected.filter((s) => s !== id);
  return on ? [...rest, id] : rest;
}

/** The two header lines a new or regenerated key is used with. */
export function secretLines(key) {
  return `X-Client-Id: ${key.id}\nX-Client-Secret: ${key.secret}`;
}

export const PRESETS = Object.freeze({
  woocommerce: {
    label: "WooCommerce",
    phone_path: "billing.phone",
    template:
      "Halo {{billing.first_name}}, pesanan #{{number}} senilai Rp{{total}} sudah kami terima. Terima kasih! 🙏",
  },
  shopify: {
    label: "Shopify",
    phone_path: "customer.phone, billing_address.phone, shipping_address.phone",
    template:
      "Halo {{customer.first_name}}, pesanan {{name}} senilai {{total_price}} {{currency}} sudah kami terima. Terima kasih! 🙏",
  },
});

/** The address a shop posts to: the service's base address and the hook's token. */
export function hookAddress(base, token) {
  return `${String(base ?? "").replace(/\/+$/, "")}/api/hooks/${token}`;
}

export const NOT_JSON = "Contoh bukan JSON yang valid";

/** Whether "▶ Coba" can run: sample, number path and template all filled in. */
export function canPreview(sample, form) {
  return sample.trim() !== "" && form.phone_path.trim() !== "" && form.template.trim() !== "";
}

/** The preview request's body, or {error} when the sample is not JSON. */
export function previewBody(sample, form) {
  try {
    return {
      body: { phone_path: form.phone_path, template: form.template, payload: JSON.parse(sample) },
    };
  } catch {
    return { error: NOT_JSON };
  }
}
