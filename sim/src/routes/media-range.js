// One byte range of a "Range" header against a body of `size` bytes (RFC 9110 section 14):
//   {kind: "full"}                 no usable range: answer 200 with the whole body
//   {kind: "part", start, end}     answer 206 with bytes start..end (inclusive)
//   {kind: "unsatisfiable"}        answer 416 with "Content-Range: bytes */size"
// A header in another unit, with bad syntax or asking for several ranges is ignored.
export function parseRange(header, size) {
  const match = /^\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*$/i.exec(header ?? "");
  if (!match) return { kind: "full" };
  const [, first, last] = match;
  if (first === "" && last === "") return { kind: "full" };
  if (first === "") {
    const suffix = Number(last);
    if (suffix === 0 || size === 0) return { kind: "unsatisfiable" };
    return { kind: "part", start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(first);
  if (last !== "" && Number(last) < start) return { kind: "full" };
  if (start >= size) return { kind: "unsatisfiable" };
  const end = last === "" ? size - 1 : Math.min(Number(last), size - 1);
  return { kind: "part", start, end };
}
