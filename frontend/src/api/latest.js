// Keeps only the newest of overlapping loads: `begin()` starts one and gives a check
// that stays true until a later load starts (or `drop()` is called), so an answer that
// arrives after the user moved on to another range, number, filter, page or
// organisation is thrown away instead of overwriting the newer one.
export function createLatest() {
  let current = 0;
  return {
    begin() {
      current += 1;
      const mine = current;
      return () => mine === current;
    },
    drop() {
      current += 1;
    },
  };
}
