// Status stories that the customers of the demo numbers posted, relative to the moment of the
// (re)seed. `media` names what GET /api/wa/stories/media answers: "image", "video", or "gone"
// for a medium WhatsApp no longer has. The warehouse number does not collect stories.
const SHOP_JID = "6281234567890@s.whatsapp.net";
const WAREHOUSE_JID = "6285711223344@s.whatsapp.net";
const CLINIC_JID = "6281398765432@s.whatsapp.net";
const MINUTE = 60_000;

const story = (id, device_jid, minutesAgo, fields) => ({
  id,
  device_jid,
  minutesAgo,
  sender_phone: "",
  sender_name: "",
  kind: "image",
  text: "",
  background: "",
  media: "",
  ...fields,
});

const SRI = { sender_phone: "6281311112222", sender_name: "Bu Sri" };
const JOKO = { sender_phone: "6285622223333", sender_name: "Pak Joko" };
const HIDDEN = { sender_phone: "", sender_name: "Kak Nadia" };

// Newest first, the order the service answers in.
const STORIES = [
  story("st-sri-3", SHOP_JID, 12, {
    ...SRI,
    kind: "text",
    text: "Alhamdulillah, batiknya sampai!",
    background: "#7c3aed",
  }),
  story("st-joko-2", SHOP_JID, 35, {
    ...JOKO,
    kind: "image",
    text: "Foto lama",
    media: "gone",
    thumbnail: false,
  }),
  story("st-sri-2", SHOP_JID, 50, {
    ...SRI,
    kind: "image",
    text: "Kain baru dari Pekalongan",
    media: "image",
    thumbnail: true,
  }),
  story("st-nadia-1", SHOP_JID, 70, {
    ...HIDDEN,
    kind: "text",
    text: "Selamat pagi semua",
    background: "",
  }),
  story("st-joko-1", SHOP_JID, 95, {
    ...JOKO,
    kind: "video",
    text: "Pameran batik",
    media: "video",
    thumbnail: false,
  }),
  story("st-sri-1", SHOP_JID, 180, {
    ...SRI,
    kind: "text",
    text: "Siap-siap lebaran 🎉",
    background: "#b45309",
  }),
  story("st-old-1", SHOP_JID, 25 * 60, {
    ...SRI,
    kind: "text",
    text: "Story kemarin lusa",
    background: "#0f766e",
  }),
  story("st-klinik-1", CLINIC_JID, 20, {
    sender_phone: "6281277778888",
    sender_name: "Ibu Ratna",
    kind: "text",
    text: "Sehat selalu",
    background: "#0369a1",
  }),
];

export function seedStories(now = Date.now()) {
  return {
    disabled: [WAREHOUSE_JID],
    added: 0,
    list: STORIES.map(({ minutesAgo, thumbnail, ...rest }) => ({
      ...rest,
      posted_at: new Date(now - minutesAgo * MINUTE).toISOString(),
      thumbnail: thumbnail ? `/api/wa/stories/media?id=${rest.id}&thumb=1` : "",
    })),
  };
}
