// A WhatsApp number as the connection screens name it: its name, the phone's own name, or its
// JID.

/** @param {{name?: string, push_name?: string, jid?: string} | null | undefined} device */
export function deviceLabel(device) {
  return device?.name || device?.push_name || device?.jid || "";
}
