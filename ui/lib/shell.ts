// Wrappers of the shell's own commands that the interface uses. Window
// commands act on the calling window.

import { invoke, listen, type UnlistenFn } from "./ipc";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  directory?: boolean;
  multiple?: boolean;
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type DialogKind = "info" | "warning" | "error";

export interface MessageDialogOptions {
  title?: string;
  kind?: DialogKind;
  okLabel?: string;
}

export interface ConfirmDialogOptions extends MessageDialogOptions {
  cancelLabel?: string;
}

/** Folder or file chooser: a path, a list of paths (multiple), or null when cancelled. */
export function openDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("plugin:dialog|open", { options });
}

export function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|save", { options });
}

// A title alone may be given in place of the options.
function dialogArgs(message: string, options?: string | ConfirmDialogOptions): Record<string, unknown> {
  const rest = typeof options === "string" ? { title: options } : (options ?? {});
  return { message, ...rest };
}

export function confirmDialog(message: string, options?: string | ConfirmDialogOptions): Promise<boolean> {
  return invoke<boolean>("plugin:dialog|confirm", dialogArgs(message, options));
}

export function askDialog(message: string, options?: string | ConfirmDialogOptions): Promise<boolean> {
  return invoke<boolean>("plugin:dialog|ask", dialogArgs(message, options));
}

export async function messageDialog(message: string, options?: string | MessageDialogOptions): Promise<void> {
  await invoke("plugin:dialog|message", dialogArgs(message, options));
}

/** Shows each entry selected in the system file manager. */
export async function revealItemInDir(paths: string | string[]): Promise<void> {
  await invoke("plugin:opener|reveal_item_in_dir", { paths: Array.isArray(paths) ? paths : [paths] });
}

/** Opens a web address with the system's default handler. */
export async function openExternal(url: string): Promise<void> {
  await invoke("plugin:shell|open", { path: url });
}

export function readTextFile(path: string): Promise<string> {
  return invoke<string>("plugin:fs|read_text_file", { path });
}

export async function writeTextFile(path: string, contents: string): Promise<void> {
  await invoke("plugin:fs|write_text_file", { path, contents });
}

export function getAppVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

async function windowCommand(command: string): Promise<void> {
  await invoke(`plugin:window|${command}`);
}

export const showWindow = () => windowCommand("show");
export const closeWindow = () => windowCommand("close");
export const minimizeWindow = () => windowCommand("minimize");
export const toggleMaximizeWindow = () => windowCommand("toggle_maximize");
export const centerWindow = () => windowCommand("center");
export const startDragging = () => windowCommand("start_dragging");
/**
 * Takes the window system's close request to answer it in the page. False
 * when none waits any more: the shell asked in the page's stead, and the user
 * has answered there.
 */
export function takeCloseRequest(): Promise<boolean> {
  return invoke<boolean>("plugin:window|take_close_request");
}

/** The window system asks to close this window (its close button, Alt+F4, the taskbar). */
export function onCloseRequested(callback: () => void): Promise<UnlistenFn> {
  return listen("zunta://close-requested", () => callback());
}

/**
 * Reloads this window's page. The shell refuses every other way for a loaded
 * page to leave itself, the page's own location.reload() included.
 */
export async function reloadPage(): Promise<void> {
  await invoke("plugin:webview|reload");
}

export function isWindowMaximized(): Promise<boolean> {
  return invoke<boolean>("plugin:window|is_maximized");
}

/** Sets the inner size in logical pixels. */
export async function setWindowSize(width: number, height: number): Promise<void> {
  await invoke("plugin:window|set_size", { value: { type: "Logical", data: { width, height } } });
}

export interface CreateWindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  minWidth?: number;
  minHeight?: number;
  center?: boolean;
  resizable?: boolean;
  visible?: boolean;
  decorations?: boolean;
  focus?: boolean;
}

export async function createWindow(options: CreateWindowOptions): Promise<void> {
  await invoke("plugin:webview|create_webview_window", { options });
}

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface PhysicalSize {
  width: number;
  height: number;
}

/** The window's outer position after a move, in physical pixels. */
export function onWindowMoved(callback: (position: PhysicalPosition) => void): Promise<UnlistenFn> {
  return listen<PhysicalPosition>("zunta://move", (event) => callback(event.payload));
}

/** The window's inner size after a resize, in physical pixels. */
export function onWindowResized(callback: (size: PhysicalSize) => void): Promise<UnlistenFn> {
  return listen<PhysicalSize>("zunta://resize", (event) => callback(event.payload));
}

/**
 * What this window shows where the page has not painted yet; the shell keeps
 * it for the windows it makes later, and for the next start.
 */
export function setWindowBackground(color: string): void {
  void invoke("plugin:window|set_background_color", { color }).catch(() => {});
}
