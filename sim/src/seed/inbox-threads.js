// Turns a conversation script into the messages of one chat.
const MEDIA_TAG = /^\[(image|video|audio|document|sticker)\](?: (.*))?$/s;
const MEDIA_EXTENSIONS = { image: "jpg", video: "mp4", audio: "ogg", sticker: "webp" };
const MINUTE = 60_000;

export function userPart(jid) {
  return jid.split("@")[0].split(":")[0];
}

// The media type and file extension of a line's tag; none for plain text.
function mediaOf(text) {
  const match = MEDIA_TAG.exec(text);
  if (!match) return { type: "", ext: "" };
  const type = match[1];
  if (type !== "document") return { type, ext: MEDIA_EXTENSIONS[type] };
  const dot = (match[2] ?? "").lastIndexOf(".");
  return { type, ext: dot >= 0 ? match[2].slice(dot + 1).toLowerCase() : "bin" };
}

export function mediaUrl(deviceJid, messageId, ext) {
  return `/api/wa/media/${userPart(deviceJid)}/${messageId}.${ext}`;
}

// Where the service keeps the media of a message with this tagged text ("" for none).
export function taggedMediaUrl(deviceJid, messageId, text) {
  const media = mediaOf(text);
  return media.type ? mediaUrl(deviceJid, messageId, media.ext) : "";
}

// One message record with the internal ordering fields `at` (ms) and `seq`. The
// media type comes from the text's tag; `media_url` may be given (an upload, or
// "" for media the service has not downloaded yet).
export function makeMessage(inbox, fields) {
  const { rng } = inbox;
  const fromMe = fields.from_me;
  const messageId = fields.message_id ?? rng.messageId(fromMe);
  const media = mediaOf(fields.text);
  inbox.seq += 1;
  return {
    id: rng.uuid(),
    message_id: messageId,
    device_jid: fields.device_jid,
    chat_jid: fields.chat_jid,
    from_me: fromMe,
    text: fields.text,
    media_type: media.type,
    media_url:
      fields.media_url ?? (media.type ? mediaUrl(fields.device_jid, messageId, media.ext) : ""),
    status: fields.status ?? (fromMe ? "read" : ""),
    sent_at: new Date(fields.at).toISOString(),
    sent_by_name: fields.sent_by_name ?? "",
    sender_name: fields.sender_name ?? "",
    sender_jid: fields.sender_jid ?? "",
    reply_to_id: fields.reply_to_id ?? "",
    mentions: fields.mentions ?? [],
    starred: fields.starred ?? false,
    at: fields.at,
    seq: inbox.seq,
  };
}

// Steps back from `lastAt` so the script's last line lands there; earlier lines
// come a few minutes apart.
function lineTimes(rng, count, lastAt) {
  const times = new Array(count);
  let at = lastAt;
  for (let i = count - 1; i >= 0; i -= 1) {
    times[i] = at;
    at -= rng.between(1, 14) * MINUTE + rng.int(50) * 1000;
  }
  return times;
}

// Builds the messages of a script. `speakers` maps a line's speaker key ("c" or
// a group member's index) to {jid, name}; `agent` is the colleague who answers.
export function scriptMessages(
  inbox,
  { deviceJid, chatJid, lines, lastAt, speakers, agent, firstName },
) {
  const { rng } = inbox;
  const times = lineTimes(rng, lines.length, lastAt);
  const messages = [];
  let pendingQuestion = null;
  lines.forEach((line, index) => {
    const colon = line.indexOf(":");
    const who = line.slice(0, colon);
    let text = line.slice(colon + 2).replaceAll("{nama}", firstName);
    const fromMe = who === "a";
    const mentions = [];
    text = text.replace(/@\{(\d+)\}/g, (_, n) => {
      const mention = `@${userPart(speakers[n].jid)}`;
      mentions.push(mention);
      return mention;
    });
    const speaker = fromMe ? null : speakers[who];
    const quotes = fromMe && pendingQuestion && (mentions.length > 0 || rng.chance(0.35));
    const message = makeMessage(inbox, {
      device_jid: deviceJid,
      chat_jid: chatJid,
      from_me: fromMe,
      text,
      at: times[index],
      sent_by_name: fromMe ? agent : "",
      sender_name: speaker ? speaker.name : "",
      sender_jid: speaker ? speaker.jid : "",
      reply_to_id: quotes ? pendingQuestion.message_id : "",
      mentions,
      starred: /resi|rekening|BCA|\[document\]/i.test(text) && rng.chance(0.6),
    });
    pendingQuestion = fromMe ? null : (pendingQuestion ?? message);
    messages.push(message);
  });
  // Our newest answer may still be on its way.
  const last = messages.at(-1);
  if (last.from_me && rng.chance(0.5)) last.status = "delivered";
  return messages;
}
