// Open dialogs, innermost last: Escape and the focus trap belong to the innermost one only,
// so a confirmation over another dialog closes alone.
const stack = [];

export function pushModal(token) {
  stack.push(token);
}

export function removeModal(token) {
  const i = stack.indexOf(token);
  if (i >= 0) stack.splice(i, 1);
}

export function isTopModal(token) {
  return stack[stack.length - 1] === token;
}

/** Whether any dialog is open: shortcuts of the screens behind wait meanwhile. */
export function anyModalOpen() {
  return stack.length > 0;
}
