// Tells the one writer of kept work (keptWork.js) that drafts or held messages changed, once
// per turn of the event loop however many changes came in it.
let writer = null;
let queued = false;

export function onKeptChanged(fn) {
  writer = fn;
}

export function keptChanged() {
  if (!writer || queued) return;
  queued = true;
  queueMicrotask(() => {
    queued = false;
    writer?.();
  });
}
