// Attached local files: their shown names, adding without duplicates, and sending them one
// by one with the caption on the first.

/** The last path segment without the run of digits and "-" that staging puts in front. */
export function attachmentName(path) {
  const base = String(path ?? "")
    .split(/[\\/]/)
    .pop();
  return base.replace(/^[\d-]+/, "") || base;
}

/** The list with the new paths that are not in it yet. */
export function withPaths(list, paths) {
  const out = [...list];
  for (const path of paths ?? []) if (path && !out.includes(path)) out.push(path);
  return out;
}

export function attachmentHint(count) {
  return count === 1 ? "Teks di bawah jadi keterangan" : "Keterangan ikut file pertama";
}

/**
 * Sends the files in turn; only the first carries the caption. `sendOne(path, caption)`
 * resolves to the sent message; `sent(path, message)` is told of each success. A failure
 * stops the loop: the result then names the error and the paths still to send.
 */
export async function sendAttachments(paths, caption, sendOne, sent) {
  let text = caption;
  for (let i = 0; i < paths.length; i += 1) {
    try {
      const message = await sendOne(paths[i], text);
      text = "";
      sent(paths[i], message);
    } catch (error) {
      return { error, remaining: paths.slice(i) };
    }
  }
  return { error: null, remaining: [] };
}
