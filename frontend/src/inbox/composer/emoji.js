// The emoji panel's set, in the order it shows them.
export const EMOJI = Object.freeze(
  (
    "😀 😁 😂 🤣 😊 😍 😘 😉 😎 🤔 🙂 🙃 😅 😇 🥰 😢 😭 😡 😱 👍 👎 👌 🙏 👏 💪 🙌 🤝 ✌️ 👋 " +
    "❤️ 💔 🔥 ✨ 🎉 ✅ ❌ ⚠️ ⭐ 💯 📦 🚚 💳 💰 📞 ⏰ 📍 🛒 🎁 ☕ 🍔 😴 🤗 🥲"
  ).split(" "),
);

/** The text with the emoji put in place of the selection; and the caret after it. */
export function insertAt(text, start, end, emoji) {
  const from = Math.max(0, Math.min(start ?? text.length, text.length));
  const to = Math.max(from, Math.min(end ?? from, text.length));
  return { text: text.slice(0, from) + emoji + text.slice(to), caret: from + emoji.length };
}
