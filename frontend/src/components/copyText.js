import { setClipboardText } from "../bridge.js";
import { toast } from "../stores/toast.js";

/** Copies text to the system clipboard and says so; a failure becomes an error toast. */
export async function copyText(text, message = "Disalin") {
  try {
    await setClipboardText(String(text ?? ""));
    toast.ok(message);
  } catch (err) {
    toast.error(err);
  }
}
