// Message texts as lists and timelines show them.

// The service writes a media message as "[image] caption"; the caption is optional.
const MEDIA_TAG = /^\[(image|video|audio|document|sticker)\]/;

export const MEDIA_WORDS = Object.freeze({
  image: "📷 Foto",
  video: "🎥 Video",
  audio: "🎤 Audio",
  document: "📄 Dokumen",
  sticker: "Stiker",
});

const FORMER_MEMBER = "Mantan anggota";

// Explicit embeddings, overrides and isolates: in a name or a file name they make "‮gnp.exe"
// read as "exe.png". What the page shows of service and customer text goes without them; the
// elements showing it isolate its direction instead (dir="auto").
const DIRECTION_CONTROLS = /[\u202A-\u202E\u2066-\u2069]/g;

/** The text without bidirectional embedding, override and isolate controls. */
export function withoutDirectionControls(text = "") {
  return String(text ?? "").replace(DIRECTION_CONTROLS, "");
}

/** The text without a leading media tag (and the one blank after it). */
export function stripMediaPrefix(text = "") {
  return withoutDirectionControls(text).replace(
    /^\[(?:image|video|audio|document|sticker)\] ?/,
    "",
  );
}

/** Chat-list preview: the last text, with a media tag turned into a word and its caption. */
export function chatSnippet(chat) {
  const text = withoutDirectionControls(chat?.last_text);
  const tag = text.match(MEDIA_TAG);
  if (!tag) return text;
  const caption = text.slice(tag[0].length).split(/\r?\n/)[0].trim();
  const word = MEDIA_WORDS[tag[1]];
  return caption ? `${word} · ${caption}` : word;
}

/** The sentence for an assignment or transfer event in a chat's timeline. */
export function assignmentText(note) {
  const by = note?.user_name || FORMER_MEMBER;
  const to = note?.assignee_name || FORMER_MEMBER;
  switch (note?.via) {
    case "removed":
      return `Akses ${by} dicabut, chat kembali ke antrean`;
    case "auto":
      return `Otomatis di-assign ke ${to}`;
    case "reply":
      return `${to} mengambil chat ini dengan membalas`;
    case "requested":
      return `${by} meminta ${to} mengambil chat ini`;
    case "accepted":
      return `${to} menerima oper chat ini`;
    case "declined":
      return `${to} menolak oper chat ini`;
    case "canceled":
      return `Oper ke ${to} dibatalkan`;
    case "expired":
      return `Oper ke ${to} kedaluwarsa karena tidak dijawab`;
    default:
      return note?.assignee_id
        ? `${by} mengoper chat ke ${to}`
        : `${by} mengembalikan chat ke antrean`;
  }
}
