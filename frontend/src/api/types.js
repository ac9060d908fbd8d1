// The service records the page reads, as JSDoc types for the type check (no code).

/**
 * @typedef {object} Device
 * @property {string} jid
 * @property {string} [name]
 * @property {string} [push_name]
 * @property {boolean} [connected]
 * @property {{id: string, label: string}[]} [relays]
 * @property {boolean} [relay_active]
 */

/**
 * @typedef {object} Chat
 * @property {string | number} [id]
 * @property {string} [device_jid]
 * @property {string} chat_jid
 * @property {string} [name]
 * @property {string} [avatar]
 * @property {string} [status]
 * @property {string[]} [labels]
 * @property {number} [unread_count]
 * @property {string | number | null} [assignee_id]
 * @property {string | number | null} [transfer_to]
 * @property {string | null} [pinned_at]
 * @property {string} [last_text]
 * @property {string} [last_message_at]
 * @property {boolean} [last_from_me]
 * @property {string | null} [waiting_since]
 */

/**
 * @typedef {object} Message
 * @property {string | number} id
 * @property {string} [message_id]
 * @property {string} [chat_jid]
 * @property {boolean} [from_me]
 * @property {string} [text]
 * @property {string} [media_type]
 * @property {string} [media_url]
 * @property {string} [status]
 * @property {string} [sent_at]
 * @property {string} [sent_by_name]
 * @property {string} [sender_name]
 * @property {string} [sender_jid]
 * @property {string | number | null} [reply_to_id]
 * @property {string[]} [mentions]
 * @property {boolean} [starred]
 */

/**
 * @typedef {object} Note
 * @property {string | number} id
 * @property {string} [kind]
 * @property {string} [body]
 * @property {string | number} [user_id]
 * @property {string} [user_name]
 * @property {string} [created_at]
 */

/**
 * @typedef {object} Org
 * @property {string | number} id
 * @property {string} name
 * @property {boolean} [is_owner]
 * @property {string[]} [permissions]
 */

/**
 * @typedef {object} User
 * @property {string | number} id
 * @property {string} [full_name]
 * @property {string} [first_name]
 * @property {string} [last_name]
 * @property {string} [email]
 */

/**
 * @typedef {object} Contact
 * @property {string | number} [id]
 * @property {string} phone
 * @property {string} [name]
 * @property {string[]} [tags]
 */

/**
 * @typedef {object} TeamThread
 * @property {string | number | null} peer_id
 * @property {string} name
 * @property {string} [last_at]
 * @property {number} [unread]
 */

/**
 * @typedef {object} PageMeta
 * @property {number} current_page
 * @property {number} last_page
 * @property {number} [from]
 * @property {number} [to]
 * @property {number} total
 */

/**
 * @template T
 * @typedef {{data: T[], meta: PageMeta | null}} Page
 */

export {};
