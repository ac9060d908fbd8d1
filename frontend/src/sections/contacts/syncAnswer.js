// What the user is told after a phone-book sync. Only a sync that synced something reloads;
// a failed sync and having no connected phone are errors, not successes.

/** {kind: "ok" | "error", text, reload} for the service's answer. */
export function syncOutcome(answer) {
  const a = answer ?? {};
  if (a.synced) {
    return {
      kind: "ok",
      text: `Kontak dari ${a.synced} perangkat disinkronkan dari HP.`,
      reload: true,
    };
  }
  if (a.cooldown) {
    const minutes = Math.max(1, Math.ceil((Number(a.retry_after) || 0) / 60));
    return {
      kind: "ok",
      text: `Baru saja disinkronkan. Coba lagi sekitar ${minutes} menit lagi.`,
      reload: false,
    };
  }
  if (a.failed) {
    return { kind: "error", text: "Sinkronisasi gagal. Coba lagi sebentar lagi.", reload: false };
  }
  return {
    kind: "error",
    text: "Tidak ada perangkat yang terhubung untuk disinkronkan.",
    reload: false,
  };
}
