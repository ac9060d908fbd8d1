// @-mentions in group chats: the query being typed, the participants it matches, putting a
// mention into the draft, and the service form of the picked mentions.

export const MENTION_LIMIT = 8;

/**
 * The text typed after an "@" that starts the draft or follows a blank, up to the caret,
 * lower-cased; null when the caret is unknown (−1) or not in such a mention.
 */
export function mentionQuery(text, caret) {
  if (caret < 0) return null;
  const match = String(text ?? "")
    .slice(0, caret)
    .match(/(?:^|\s)@([^\s@]*)$/);
  return match ? match[1].toLowerCase() : null;
}

/** Participants whose name or phone contains the query (at most 8). */
export function matchParticipants(participants, query) {
  const q = String(query ?? "").toLowerCase();
  return (participants ?? [])
    .filter(
      (p) =>
        String(p.name ?? "")
          .toLowerCase()
          .includes(q) || String(p.phone ?? "").includes(q),
    )
    .slice(0, MENTION_LIMIT);
}

/** The phone shown beside a name, or "" when the name already shows it. */
export function phoneHint(participant) {
  const phone = String(participant.phone ?? "");
  return phone && !String(participant.name ?? "").includes(phone) ? `+${phone}` : "";
}

/**
 * Replaces the text from the last "@" before the caret up to the caret with "@name ";
 * returns the new text and the caret right after the inserted blank.
 */
export function insertMention(text, caret, name) {
  const before = text.slice(0, caret);
  const at = before.lastIndexOf("@");
  const start = at < 0 ? caret : at;
  const inserted = `@${name} `;
  return {
    text: text.slice(0, start) + inserted + text.slice(caret),
    caret: start + inserted.length,
  };
}

const userPart = (jid) => String(jid ?? "").split("@")[0];

/** The picked participants, longest name first, so a name that begins another never wins. */
const longestFirst = (picked) =>
  [...picked].sort((a, b) => String(b.name).length - String(a.name).length);

/** The "@name" texts of picked participants that occur in the text (the pending bubble's). */
export function mentionTexts(text, picked) {
  return longestFirst(picked)
    .map((p) => `@${p.name}`)
    .filter((mention, i, all) => text.includes(mention) && all.indexOf(mention) === i);
}

/**
 * The service form: every "@name" of a picked participant becomes "@" and the user part of
 * their JID. Only participants still mentioned in the text are sent as mentioned JIDs.
 */
export function convertMentions(text, picked) {
  let out = String(text ?? "");
  const jids = [];
  for (const p of longestFirst(picked)) {
    const mention = `@${p.name}`;
    if (!p.name || !out.includes(mention)) continue;
    out = out.split(mention).join(`@${userPart(p.jid)}`);
    if (!jids.includes(p.jid)) jids.push(p.jid);
  }
  return { text: out, jids };
}

/**
 * How the service form of the picked mentions in the text reads to the user: "@" and a JID's
 * user part mapped to "@name", so the service's copy of a sent message still shows names.
 */
export function mentionNames(text, picked) {
  const names = {};
  for (const p of longestFirst(picked)) {
    const mention = `@${p.name}`;
    const service = `@${userPart(p.jid)}`;
    if (p.name && text.includes(mention) && !(service in names)) names[service] = mention;
  }
  return names;
}
