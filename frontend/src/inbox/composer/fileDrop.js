// Files dropped anywhere on the window go to the open composer. When one pane replaces
// another, the old one's goodbye must not remove the new one's registration.
import { offFileDrop, onFileDrop } from "../../bridge.js";

let owner = null;

export function takeFileDrop(receive) {
  const token = {};
  owner = token;
  onFileDrop((_x, _y, paths) => receive(paths ?? []));
  return () => {
    if (owner !== token) return;
    owner = null;
    offFileDrop();
  };
}
