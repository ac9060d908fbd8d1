// The thread's scroll position: whether the reader sits at the bottom, keeping the view
// still while older messages are put in front, and bringing one message into view. The
// thread view draws only the items near the view and hands its list here as `list`:
//   toEnd()                    scroll to the last item
//   reveal(messageId, smooth)  centre the message with this `message_id`
// The list itself keeps the item at the top of the view in place when items are put in front.
import { nextTick } from "vue";

export const AT_BOTTOM_PX = 80;
export const LOAD_OLDER_PX = 120;

export function createScroller() {
  const scroller = {
    /** The scrolling element, set by the thread view. */
    el: null,
    /** The drawn list, set by the thread view while it is mounted. */
    list: null,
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
      scroller.list?.toEnd();
    },

    /** Runs a change that adds content above; the list keeps the item in view where it was. */
    async keepPosition(change) {
      change();
      await nextTick();
    },

    /** Scrolls the message with this `message_id` to the middle of the view. */
    async reveal(messageId, smooth = false) {
      await nextTick();
      scroller.list?.reveal(messageId, smooth);
    },
  };
  return scroller;
}
