// Keeps the row menu inside the window.

export const MENU_ROOM = Object.freeze({ width: 200, height: 140 });

export function menuPosition(x, y, windowWidth, windowHeight) {
  return {
    left: Math.max(0, Math.min(x, windowWidth - MENU_ROOM.width)),
    top: Math.max(0, Math.min(y, windowHeight - MENU_ROOM.height)),
  };
}
