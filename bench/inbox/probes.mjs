// What runs inside the page. The page is read the way a person meets it (roles, labels, texts),
// never through its internals; times come from the page's own clock and frame times from
// requestAnimationFrame timestamps.

/** Calls one of the installed helpers in the page (from Node). */
export function inPage(page, name, ...args) {
  return page.evaluate(
    ([method, rest]) => window.__inboxBench[method](...rest),
    [name, args],
  );
}

/**
 * Installed before the page's own script: counts the host's "frame" events arriving on the
 * bridge socket, with a listener added as the socket is made. It runs before the page's own
 * handler of the same message, so a count read later covers frames the page has handled.
 */
export function countBridgeFrames() {
  const Native = window.WebSocket;
  window.__benchFrames = 0;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        if (
          typeof event.data === "string" &&
          event.data.startsWith('{"event":"frame"')
        ) {
          window.__benchFrames += 1;
        }
      });
    }
  };
}

/** Installs window.__inboxBench, the helpers the measurements call. */
export function installProbes() {
  if (window.__inboxBench) return;
  const LIST = '[role="listbox"][aria-label="Daftar chat"]';
  const THREAD = '[role="log"][aria-label="Pesan"]';
  const LIST_LOADING = "Memuat…";
  const OLDER_LOADING = "Memuat pesan sebelumnya…";

  // A task posted from an animation frame runs once that frame has been painted.
  const afterPaint = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() =>
        setTimeout(() => resolve(performance.now()), 0),
      ),
    );

  function scrollerOf(el) {
    for (let at = el; at; at = at.parentElement) {
      const overflow = getComputedStyle(at).overflowY;
      if (overflow === "auto" || overflow === "scroll") return at;
    }
    throw new Error("no scrolling element around " + el?.tagName);
  }

  const hasText = (root, selector, text) =>
    [...root.querySelectorAll(selector)].some(
      (el) => el.textContent.trim() === text,
    );

  function listState() {
    const box = document.querySelector(LIST);
    if (!box) return { rows: 0, loaded: 0, loading: false };
    const rows = box.querySelectorAll('[role="option"]');
    return {
      rows: rows.length,
      loaded: rows.length ? Number(rows[0].getAttribute("aria-setsize")) : 0,
      loading: hasText(box.parentElement, "p", LIST_LOADING),
    };
  }

  // Calls `check` at every frame; resolves with the time after the frame in which it first held
  // was painted, and what it answered.
  function until(check, limitMs, what) {
    const start = performance.now();
    return new Promise((resolve, reject) => {
      const tick = async () => {
        let seen;
        try {
          seen = check();
        } catch (err) {
          reject(err);
          return;
        }
        if (seen) {
          resolve({ at: await afterPaint(), seen });
        } else if (performance.now() - start > limitMs) {
          reject(
            new Error(
              `waited ${limitMs} ms for ${typeof what === "function" ? what() : what}`,
            ),
          );
        } else {
          requestAnimationFrame(tick);
        }
      };
      requestAnimationFrame(tick);
    });
  }

  // Main-thread tasks over 50 ms while it runs; `stop()` answers their durations.
  function watchLongTasks() {
    const tasks = [];
    const take = (entries) => tasks.push(...entries.map((e) => e.duration));
    const observer = new PerformanceObserver((list) => take(list.getEntries()));
    observer.observe({ type: "longtask" });
    return async () => {
      await afterPaint();
      take(observer.takeRecords());
      observer.disconnect();
      return tasks;
    };
  }

  // Runs `step(t)` at every frame, recording the frame's timestamp first, until it answers
  // true; resolves with the timestamps and the long tasks seen meanwhile.
  async function eachFrame(step, limitMs, what) {
    const stamps = [];
    const start = performance.now();
    const longTasks = watchLongTasks();
    await new Promise((resolve, reject) => {
      const tick = (t) => {
        stamps.push(t);
        let done;
        try {
          done = step(t);
        } catch (err) {
          reject(err);
          return;
        }
        if (done) resolve();
        else if (performance.now() - start > limitMs)
          reject(new Error(`${what}: over ${limitMs} ms`));
        else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    return { stamps, longTasks: await longTasks() };
  }

  const atEnd = (el) => el.scrollTop + el.clientHeight >= el.scrollHeight - 1;

  window.__inboxBench = {
    listState,

    /** Chooses the number in the top bar; ms until its first rows were painted. */
    async selectNumber(jid, limitMs) {
      const select = document.querySelector(
        'select[aria-label="Nomor WhatsApp"]',
      );
      if (!select) throw new Error("no number picker");
      let cleared = false;
      // The rows of the number left go first (or "Memuat…" shows); the new number's come with
      // its first page. The page may clear and redraw within one frame, so the clearing is
      // watched on every change of the document, not only at frames.
      const noteCleared = () => {
        const state = listState();
        if (state.rows === 0 || state.loading) cleared = true;
      };
      const observer = new MutationObserver(noteCleared);
      observer.observe(document.body, {
        childList: true,
        subtree: true,
        characterData: true,
      });
      const t0 = performance.now();
      select.value = jid;
      select.dispatchEvent(new Event("change", { bubbles: true }));
      noteCleared();
      try {
        const { at, seen } = await until(
          () => {
            const state = listState();
            return cleared && state.rows > 0 && !state.loading ? state : null;
          },
          limitMs,
          `the rows of ${jid}`,
        );
        return { ms: at - t0, rows: seen.rows, loaded: seen.loaded };
      } finally {
        observer.disconnect();
      }
    },

    /** Moves the chat list to its top and waits two frames. */
    async listToTop() {
      scrollerOf(document.querySelector(LIST)).scrollTop = 0;
      await afterPaint();
      await afterPaint();
    },

    /**
     * Scrolls the chat list down by `step` px a frame (or, with `jump`, to its end at every
     * frame, as a dragged scroll bar does) until it holds `total` chats and sits at its end
     * with nothing loading; or, with `frames`, back and forth for that many frames. Answers
     * the frames, the most rows drawn at once and when all chats were loaded (ms from the
     * start).
     */
    async scrollList({ step, jump = false, frames = 0, total, limitMs }) {
      const scroller = scrollerOf(document.querySelector(LIST));
      const t0 = performance.now();
      let maxRows = 0;
      let allLoaded = null;
      let direction = 1;
      let count = 0;
      const seen = await eachFrame(
        (t) => {
          const state = listState();
          maxRows = Math.max(maxRows, state.rows);
          if (allLoaded === null && state.loaded >= total) allLoaded = t - t0;
          if (frames > 0) {
            if ((count += 1) > frames) return true;
            if (direction > 0 && atEnd(scroller)) direction = -1;
            else if (direction < 0 && scroller.scrollTop <= 0) direction = 1;
          } else if (allLoaded !== null && atEnd(scroller) && !state.loading) {
            return true;
          }
          scroller.scrollTop = jump
            ? scroller.scrollHeight
            : scroller.scrollTop + direction * step;
          return false;
        },
        limitMs,
        "scrolling the chat list",
      );
      return { ...seen, maxRows, allLoaded, loaded: listState().loaded };
    },

    /**
     * Clicks the chat row named `name`; ms until the message `newest` is the last of the
     * thread and fully in view, painted.
     */
    async openChat(name, newest, limitMs) {
      const box = document.querySelector(LIST);
      const row = [...box.querySelectorAll('[role="option"]')].find(
        (r) => r.querySelector(".name")?.textContent.trim() === name,
      );
      if (!row) throw new Error(`no row "${name}" among the drawn rows`);
      const t0 = performance.now();
      row.click();
      let last = "no thread";
      const { at } = await until(
        () => {
          const log = document.querySelector(THREAD);
          if (!log) return false;
          const messages = log.querySelectorAll("[data-message-id]");
          const newestRow = messages[messages.length - 1];
          last = `${messages.length} messages, the last: ${newestRow?.textContent.slice(0, 60)}`;
          if (!newestRow || !newestRow.textContent.includes(newest))
            return false;
          const view = scrollerOf(log).getBoundingClientRect();
          const box = newestRow.getBoundingClientRect();
          last += `; its box ${box.top}–${box.bottom} in the view ${view.top}–${view.bottom}`;
          return box.top >= view.top - 1 && box.bottom <= view.bottom + 1;
        },
        limitMs,
        () => `the newest message of "${name}" (seen: ${last})`,
      );
      return { ms: at - t0 };
    },

    /**
     * Scrolls the open thread up by `step` px a frame until `pages` older pages came in. For
     * each page: ms from its loading hint showing until its messages were in the DOM (both
     * seen by a mutation observer, so not rounded to frames).
     */
    async olderPages({ pages, step, limitMs }) {
      const log = document.querySelector(THREAD);
      const scroller = scrollerOf(log);
      const drawn = () => log.querySelectorAll("[data-message-id]").length;
      // A thread that draws only the rows near the view tells how many it holds with
      // aria-setsize; one that draws them all holds what it draws.
      const count = () => {
        const item = log.querySelector('[role="listitem"][aria-setsize]');
        return item ? Number(item.getAttribute("aria-setsize")) : drawn();
      };
      const domSize = () => document.getElementsByTagName("*").length;
      const start = count();
      const perPage = [];
      let before = start;
      let hint = false;
      let since = NaN;
      let mostDrawn = drawn();
      const observer = new MutationObserver(() => {
        const now = performance.now();
        const shown = hasText(log, "p", OLDER_LOADING);
        if (shown && !hint) since = now;
        hint = shown;
        const n = count();
        mostDrawn = Math.max(mostDrawn, drawn());
        if (n > before) {
          perPage.push({ ms: now - since, added: n - before, dom: domSize() });
          before = n;
          since = NaN;
        }
      });
      observer.observe(log, { childList: true, subtree: true });
      const domBefore = domSize();
      try {
        const seen = await eachFrame(
          () => {
            if (perPage.length >= pages) return true;
            scroller.scrollTop = Math.max(0, scroller.scrollTop - step);
            return false;
          },
          limitMs,
          "loading older messages",
        );
        await afterPaint();
        return {
          ...seen,
          perPage,
          messages: count(),
          first: start,
          mostDrawn,
          domBefore,
          domNodes: domSize(),
        };
      } finally {
        observer.disconnect();
      }
    },

    /** Resolves once the page had a painted frame and an idle moment. */
    settle() {
      return new Promise((resolve) =>
        requestAnimationFrame(() =>
          requestIdleCallback(() => resolve(window.__benchFrames), {
            timeout: 2000,
          }),
        ),
      );
    },
  };
}
