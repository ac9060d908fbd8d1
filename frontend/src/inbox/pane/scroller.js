// The thread's scroll position: whether the reader sits at the bottom, keeping the view
// still while older messages are put in front, and bringing one message into view.
import { nextTick } from "vue";

export const AT_BOTTOM_PX = 80;
export const LOAD_OLDER_PX = 120;

export function createScroller() {
  const scroller = {
    /** The scrolling element, set by the thread view. */
    el: null,
    /** Less than 80 px remain below the visible part (true until the reader scrolls up). */
    atBottom: true,

    /** Re-reads the position after a scroll; returns whether it is at the bottom now. */
    update() {
      const el = scroller.el;
      if (el) scroller.atBottom = el.scrollHeight - el.scrollTop - el.clientHeight < AT_BOTTOM_PX;
      return scroller.atBottom;
    },

    nearTop() {
      return !!scroller.el && scroller.el.scrollTop < LOAD_OLDER_PX;
    },

    async toBottom() {
      scroller.atBottom = true;
      await nextTick();
      const el = scroller.el;
      if (el) el.scrollTop = el.scrollHeight;
    },

    /** Runs a change that adds content above, then moves down by the growth. */
    async keepPosition(change) {
      const el = scroller.el;
      const height = el?.scrollHeight ?? 0;
      const top = el?.scrollTop ?? 0;
      change();
      await nextTick();
      if (el && scroller.el === el) el.scrollTop = top + (el.scrollHeight - height);
    },

    /** Scrolls the message with this `message_id` to the middle of the view. */
    async reveal(messageId, smooth = false) {
      await nextTick();
      const rows = scroller.el?.querySelectorAll("[data-message-id]") ?? [];
      const row = Array.from(rows).find((r) => r.dataset.messageId === messageId);
      row?.scrollIntoView?.({ block: "center", behavior: smooth ? "smooth" : "auto" });
    },
  };
  return scroller;
}
