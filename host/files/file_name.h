// The one rule for a name from outside (a customer's caption, a service's media name, a pasted
// file's name, an export's proposed name) that becomes a local file name: only ever a plain name
// inside the folder it is put in, the same on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelaso::files {

// Bytes a plain name holds at most: well under the 255 of a file name on Linux and Windows, with
// room for the staging folder's "<number>-" in front and a desktop's " (2)" added on a clash.
inline constexpr std::size_t kMaxFileNameBytes = 200;

// What a name falls back to when nothing of it is left.
inline constexpr std::string_view kFallbackFileName = "file";

// A plain file name made of `name`:
// - the last path element ("/" and "\" both separate; trailing separators are dropped first);
// - control characters (C0, DEL, C1), Unicode direction controls, bytes that are not UTF-8 and
//   the characters Windows refuses in names (< > : " | ? *) each become "_";
// - no leading or trailing dots or blanks (no hidden names, none Windows would change);
// - a name Windows reserves for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an
//   extension) gets a "_" in front;
// - at most kMaxFileNameBytes bytes, cut between characters, keeping the extension (up to 16
//   bytes with its dot) where it fits;
// - `fallback` (itself made plain; kFallbackFileName when that leaves nothing) when nothing is
//   left, as for "", ".." or "a/".
// Always valid UTF-8, never empty; a plain name comes back unchanged.
std::string plainFileName(std::string_view name, std::string_view fallback = kFallbackFileName);

}  // namespace pelaso::files
