// Files dropped anywhere on the window go to the open composer, but only while the chat
// section is shown: a file dropped on another screen is not meant for the hidden chat. When
// one pane replaces another, the old one's goodbye removes only its own registration.
import { onFileDrop } from "../../bridge.js";
import { navStore } from "../../stores/nav.js";

export function takeFileDrop(receive) {
  return onFileDrop((_x, _y, paths) => {
    if (navStore.section === "chat") receive(paths ?? []);
  });
}
