// Which part of the workspace a frame of the chat feed is for.

// Where each kind keeps its record and the device it belongs to.
const KINDS = {
  message: (f) => ({ record: f.message, device: f.message?.device_jid }),
  receipt: (f) => ({ record: f.receipt, device: f.receipt?.device_jid }),
  chat: (f) => ({ record: f.chat, device: f.chat?.device_jid }),
  note: (f) => ({ record: f.note, device: f.note?.device_jid }),
  viewer: (f) => ({ record: f.viewer, device: f.viewer?.device_jid }),
  presence: (f) => ({ record: f.presence, device: f.presence?.device_jid }),
  typing: (f) => ({ record: f.typing, device: f.typing?.device_jid }),
  // A number's connection state matters for every number of the organisation.
  device: (f) => ({ record: f.device, device: null }),
};

/**
 * The frame as `{ kind, record, chatName, deleted }`, or null when it has no record, is of
 * an unknown kind or belongs to another number than `deviceJid`.
 */
export function routeFrame(frame, deviceJid) {
  const read = KINDS[frame?.kind];
  if (!read) return null;
  const { record, device } = read(frame);
  if (!record || typeof record !== "object") return null;
  if (device !== null && (!deviceJid || device !== deviceJid)) return null;
  return {
    kind: frame.kind,
    record,
    chatName: frame.chat_name ?? "",
    deleted: Boolean(frame.deleted),
  };
}
