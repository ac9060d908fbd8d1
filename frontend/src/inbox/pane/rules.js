// Who may do what in the open chat, and how people are named in it. Ids are compared as
// texts: the service writes user ids as numbers in some records and as texts in others.

const sameId = (a, b) => String(a) === String(b);
const hasId = (id) => id !== null && id !== undefined && id !== "";

/** Everything the pane derives from the chat, the user and the permission test. */
export function chatRules({ chat, me, members, can }) {
  const myId = me?.id;
  const assignee = chat?.assignee_id;
  const transferTo = chat?.transfer_to;
  const supervise = !!can?.("org.chat.supervise");
  const manage = !!can?.("org.chat.manage");
  const heldElsewhere = hasId(assignee) && !sameId(assignee, myId);
  const mine = hasId(assignee) && sameId(assignee, myId);
  const others = Object.keys(members ?? {}).filter((id) => !sameId(id, myId));
  return {
    manage,
    supervise,
    heldElsewhere,
    mine,
    noteOnly: heldElsewhere && !supervise,
    transferPending: hasId(transferTo),
    transferToMe: hasId(transferTo) && sameId(transferTo, myId),
    mayTransfer: mine && !hasId(transferTo) && !!can?.("org.chat.reply") && others.length > 0,
    others,
  };
}

/** "kamu" for the user, the member's name, else "agen lain". */
export function memberName(id, { me, members }) {
  if (hasId(me?.id) && sameId(id, me.id)) return "kamu";
  return members?.[String(id)] || "agen lain";
}

/** The assignment chip's text. */
export function assigneeChip(chat, context) {
  if (!hasId(chat?.assignee_id)) return "Belum ditugaskan";
  return `Ditangani ${memberName(chat.assignee_id, context)}`;
}

/**
 * Options of the assignment select: nobody, then the members (the user's own entry marked),
 * plus the current assignee when the member list does not know them, so the select can
 * always show who holds the chat.
 */
export function assigneeOptions(chat, { me, members }) {
  const options = [{ value: "", label: "Belum ditugaskan" }];
  for (const [id, name] of Object.entries(members ?? {})) {
    options.push({ value: id, label: sameId(id, me?.id) ? `${name} (kamu)` : name });
  }
  const current = chat?.assignee_id;
  if (hasId(current) && !options.some((o) => sameId(o.value, current))) {
    options.push({ value: String(current), label: memberName(current, { me, members }) });
  }
  return options;
}

/** The organisation's labels not yet on the chat. */
export function addableLabels(labels, chat) {
  const on = new Set(chat?.labels ?? []);
  return (labels ?? []).filter((l) => !on.has(l.name));
}

export const MAX_CHAT_LABELS = 10;

/**
 * The strip about a pending hand-over, or null: the target answers it ("answer"); the
 * holder or a supervisor may withdraw it ("cancel"); others only read it ("").
 */
export function transferStrip(chat, rules, context) {
  if (!rules.transferPending) return null;
  if (rules.transferToMe) {
    return {
      text: `${memberName(chat.assignee_id, context)} mengoper chat ini ke kamu`,
      mode: "answer",
    };
  }
  return {
    text: `Menunggu ${memberName(chat.transfer_to, context)} menerima oper chat ini`,
    mode: rules.mine || rules.supervise ? "cancel" : "",
  };
}
