import { unreadFor } from "../store/chats.js";

// The records of the inbox as the service answers them: internal fields left out.
// A chat's unread count is the one of the user it is shown to (`userId` as text).
export function chatView(chat, userId) {
  return {
    id: chat.id,
    device_jid: chat.device_jid,
    chat_jid: chat.chat_jid,
    name: chat.name,
    avatar: chat.avatar,
    status: chat.status,
    labels: [...chat.labels],
    unread_count: unreadFor(chat, userId),
    assignee_id: chat.assignee_id,
    transfer_to: chat.transfer_to,
    pinned_at: chat.pinned_at,
    last_text: chat.last_text,
    last_message_at: chat.last_message_at,
    last_from_me: chat.last_from_me,
    waiting_since: chat.waiting_since,
  };
}

export function messageView(message) {
  return {
    id: message.id,
    message_id: message.message_id,
    chat_jid: message.chat_jid,
    from_me: message.from_me,
    text: message.text,
    media_type: message.media_type,
    media_url: message.media_url,
    status: message.status,
    sent_at: message.sent_at,
    sent_by_name: message.sent_by_name,
    sender_name: message.sender_name,
    sender_jid: message.sender_jid,
    reply_to_id: message.reply_to_id,
    mentions: [...message.mentions],
    starred: message.starred,
  };
}

// A search hit or a starred entry.
export function hitView(message) {
  return {
    id: message.id,
    chat_jid: message.chat_jid,
    message_id: message.message_id,
    sent_at: message.sent_at,
    from_me: message.from_me,
    text: message.text,
    media_type: message.media_type,
  };
}

export function noteView(note) {
  const view = {
    id: note.id,
    kind: note.kind,
    body: note.body,
    user_id: note.user_id,
    user_name: note.user_name,
    created_at: note.created_at,
  };
  if (note.kind === "assign") {
    Object.assign(view, {
      via: note.via,
      assignee_id: note.assignee_id,
      assignee_name: note.assignee_name,
    });
  }
  return view;
}

export function scheduledView(entry) {
  return {
    id: entry.id,
    device_jid: entry.device_jid,
    chat_jid: entry.chat_jid,
    status: entry.status,
    send_at: entry.send_at,
    body: entry.body,
  };
}
