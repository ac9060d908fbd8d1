// Files dropped anywhere on the window go to the open composer. When one pane replaces
// another, the old one's goodbye removes only its own registration.
import { onFileDrop } from "../../bridge.js";

export function takeFileDrop(receive) {
  return onFileDrop((_x, _y, paths) => receive(paths ?? []));
}
