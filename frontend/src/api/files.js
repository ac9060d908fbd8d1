// Files on the user's disk, through the host's dialogs.
import { host } from "../host.js";
import { toCsv } from "../format/report.js";
import { toast } from "../stores/toast.js";

/**
 * Asks where to save the rows as CSV (with a byte-order mark, so spreadsheets read UTF-8).
 * @param {string} fileName
 * @param {unknown[][]} rows
 */
export async function saveCsv(fileName, rows) {
  try {
    if (await host.SaveText(fileName, `\uFEFF${toCsv(rows)}`)) toast.ok("CSV disimpan");
  } catch (err) {
    toast.error(err);
  }
}
