import { reactive } from "vue";
import { errorText } from "../format/errorText.js";

export const OK_TOAST_MS = 3000;
export const ERROR_TOAST_MS = 6000;

/** Toasts on screen, oldest first: {id, kind: "ok" | "error", text}. */
export const toastList = reactive([]);

let lastId = 0;

function add(kind, text, lifetime) {
  const id = ++lastId;
  toastList.push({ id, kind, text });
  setTimeout(() => {
    const i = toastList.findIndex((t) => t.id === id);
    if (i >= 0) toastList.splice(i, 1);
  }, lifetime);
  return id;
}

/**
 * Short messages in the corner. `toast.error` is the one place where a failed action's
 * rejection becomes something the user sees.
 */
export const toast = {
  ok: (text) => add("ok", text, OK_TOAST_MS),
  error: (err) => add("error", errorText(err), ERROR_TOAST_MS),
};
