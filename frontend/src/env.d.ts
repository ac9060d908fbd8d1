// What the type check needs to know beyond the scripts: single-file components, and what the
// desktop host puts on the window.
declare module "*.vue" {
  import type { Component } from "vue";
  const component: Component;
  export default component;
}

interface Window {
  /** WebKitGTK's script message handlers (the desktop bridge). */
  webkit?: { messageHandlers: Record<string, { postMessage(message: unknown): Promise<unknown> }> };
  /** Edge WebView2's message channel (the Windows desktop bridge). */
  chrome?: {
    webview?: {
      postMessage(message: unknown): void;
      postMessageWithAdditionalObjects?(message: unknown, objects: unknown[]): void;
      addEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
    };
  };
  /** Where the host delivers its events. */
  __pelasoHost?: { dispatch(name: string, ...payload: unknown[]): void };
}
