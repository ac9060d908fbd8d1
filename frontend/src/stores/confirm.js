import { reactive } from "vue";

/** The one confirm dialog of the page, drawn by ConfirmHost. */
export const confirmStore = reactive({
  open: false,
  title: "",
  body: "",
  ok: "Ya",
  danger: false,
  resolve: null,
});

/** Opens the confirm dialog; resolves to true when the user agrees, else false. */
export function askConfirm({ title, body = "", ok = "Ya", danger = false }) {
  // The dialog is modal; should a second question come anyway, the first counts as refused.
  if (confirmStore.resolve) closeConfirm(false);
  return new Promise((resolve) => {
    Object.assign(confirmStore, { open: true, title, body, ok, danger, resolve });
  });
}

/** Closes the dialog and answers the waiting question. */
export function closeConfirm(answer) {
  const resolve = confirmStore.resolve;
  confirmStore.open = false;
  confirmStore.resolve = null;
  resolve?.(Boolean(answer));
}
