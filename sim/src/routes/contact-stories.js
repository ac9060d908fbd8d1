import { controlBody, optionalBoolean, optionalInteger, optionalString } from "../control/input.js";
import { HttpError, ok } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { deviceByJid } from "../store/queries.js";
import { bodyOf, deviceOf, findChat, invalid, queryText, textField } from "./inbox-common.js";
import { replyAs, startChat } from "./inbox-events.js";
import { chatToAnswer } from "./inbox-messages.js";
import { messageMedia } from "./media-library.js";
import { sendFile } from "./media.js";

// Contact stories of a number: the last 24 hours, newest first. Their media come from
// WhatsApp on demand; one kind ("gone") is no longer there. A private reply goes into the
// contact's chat like an answer typed in the inbox.
export const STORY_LIFETIME_MS = 24 * 60 * 60 * 1000;
const READ = { permission: "org.chat.read" };
const NOT_FOUND = "Story tidak ditemukan";
const MEDIA_GONE = "Media story tidak tersedia lagi di WhatsApp";
const KINDS = ["text", "image", "video"];

const live = (story, now = Date.now()) => now - Date.parse(story.posted_at) < STORY_LIFETIME_MS;

function storyView(story) {
  const { id, sender_phone, sender_name, posted_at, kind, text, background, thumbnail } = story;
  return { id, sender_phone, sender_name, posted_at, kind, text, background, thumbnail };
}

function listStories(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  const state = ctx.store.db.stories;
  if (state.disabled.includes(device.jid)) return ok({ enabled: false, stories: [] });
  const stories = state.list
    .filter((s) => s.device_jid === device.jid && live(s))
    .sort((a, b) => b.posted_at.localeCompare(a.posted_at));
  return ok({ enabled: true, stories: stories.map(storyView) });
}

// A live story on one of the numbers the caller reaches.
function storyOf(ctx, id) {
  if (id === "") throw invalid("id", "Story wajib dipilih.");
  const story = ctx.store.db.stories.list.find((s) => s.id === id && live(s));
  if (!story) throw new HttpError(404, NOT_FOUND);
  return { story, device: deviceOf(ctx, story.device_jid) };
}

function media(ctx) {
  const { story } = storyOf(ctx, queryText(ctx, "id"));
  if (story.media === "gone") throw new HttpError(502, MEDIA_GONE);
  if (story.media === "") throw new HttpError(404, "Story ini tidak punya media");
  const name = story.media === "video" ? "story.webm" : "story.jpg";
  sendFile(ctx, messageMedia(name), name);
}

function reply(ctx) {
  const body = bodyOf(ctx);
  const { story, device } = storyOf(ctx, textField(body, "id"));
  const text = textField(body, "text", { required: true, label: "Balasan", max: 4096 });
  if (story.sender_phone === "") {
    throw new HttpError(422, "Nomor kontak ini disembunyikan WhatsApp");
  }
  const jid = `${story.sender_phone}@s.whatsapp.net`;
  // A first answer starts the chat under the contact's name.
  if (device.connected && !findChat(ctx, device.jid, jid)) {
    startChat(ctx.store, device, jid, story.sender_name);
  }
  const chat = chatToAnswer(ctx, device, jid);
  const message = replyAs(ctx.store, ctx.user, chat, { text });
  return ok({ message_id: message.message_id, chat_jid: chat.chat_jid });
}

// {device_jid, kind?, text?, sender_phone?, sender_name?, minutes_ago?, media?}: a contact
// posts a story (media "image", "video", "gone" or "" for text).
function addStory(ctx) {
  const body = controlBody(ctx);
  const device = deviceByJid(ctx.store.db, optionalString(body, "device_jid") ?? "");
  if (!device) throw new HttpError(404, "no such device");
  const kind = optionalString(body, "kind") ?? "text";
  if (!KINDS.includes(kind)) throw new HttpError(400, `kind must be one of ${KINDS}`);
  const mediaKind = optionalString(body, "media") ?? (kind === "text" ? "" : kind);
  const minutesAgo = optionalInteger(body, "minutes_ago", { max: 7 * 24 * 60 }) ?? 0;
  const state = ctx.store.db.stories;
  const story = {
    id: `st-added-${++state.added}`,
    device_jid: device.jid,
    sender_phone: optionalString(body, "sender_phone") ?? "",
    sender_name: optionalString(body, "sender_name") ?? "",
    posted_at: new Date(Date.now() - minutesAgo * 60_000).toISOString(),
    kind,
    text: optionalString(body, "text") ?? "",
    background: optionalString(body, "background") ?? "",
    thumbnail: "",
    media: mediaKind,
  };
  if (optionalBoolean(body, "thumbnail")) {
    story.thumbnail = `/api/wa/stories/media?id=${story.id}&thumb=1`;
  }
  state.list.push(story);
  return jsonReply(200, { ok: true, story: storyView(story) });
}

export function contactStoryRoutes({ http: router }) {
  router.get("/api/wa/stories", listStories, READ);
  router.add("GET", "/api/wa/stories/media", media, READ);
  router.add("HEAD", "/api/wa/stories/media", media, READ);
  router.post("/api/wa/stories/reply", reply, { permission: "org.chat.reply" });
}

export function contactStoryControlRoutes(router) {
  router.post("/__control/stories", addStory);
}
