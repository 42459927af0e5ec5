import { afterEach, describe, expect, it } from "vitest";
import * as shell from "./shell";
import { installFakeChannel, removeFakeChannel } from "./testing/bridge";

afterEach(removeFakeChannel);

describe("shell command wrappers", () => {
  const cases: [string, () => Promise<unknown>, string, unknown][] = [
    ["openDialog", () => shell.openDialog({ directory: true, multiple: false, title: "Open" }), "plugin:dialog|open", { options: { directory: true, multiple: false, title: "Open" } }],
    ["saveDialog", () => shell.saveDialog({ defaultPath: "zunta-settings.json" }), "plugin:dialog|save", { options: { defaultPath: "zunta-settings.json" } }],
    ["confirmDialog with a title", () => shell.confirmDialog("Discard?", "Unsaved"), "plugin:dialog|confirm", { message: "Discard?", title: "Unsaved" }],
    ["confirmDialog with options", () => shell.confirmDialog("Discard?", { title: "T", kind: "warning" }), "plugin:dialog|confirm", { message: "Discard?", title: "T", kind: "warning" }],
    ["askDialog", () => shell.askDialog("Sure?"), "plugin:dialog|ask", { message: "Sure?" }],
    ["messageDialog", () => shell.messageDialog("Done", { kind: "info" }), "plugin:dialog|message", { message: "Done", kind: "info" }],
    ["revealItemInDir with one path", () => shell.revealItemInDir("/p/a.md"), "plugin:opener|reveal_item_in_dir", { paths: ["/p/a.md"] }],
    ["openExternal", () => shell.openExternal("https://example.org/"), "plugin:shell|open", { path: "https://example.org/" }],
    ["readTextFile", () => shell.readTextFile("/tmp/s.json"), "plugin:fs|read_text_file", { path: "/tmp/s.json" }],
    ["writeTextFile", () => shell.writeTextFile("/tmp/s.json", "{}"), "plugin:fs|write_text_file", { path: "/tmp/s.json", contents: "{}" }],
    ["getAppVersion", () => shell.getAppVersion(), "plugin:app|version", {}],
    ["showWindow", () => shell.showWindow(), "plugin:window|show", {}],
    ["closeWindow", () => shell.closeWindow(), "plugin:window|close", {}],
    ["minimizeWindow", () => shell.minimizeWindow(), "plugin:window|minimize", {}],
    ["toggleMaximizeWindow", () => shell.toggleMaximizeWindow(), "plugin:window|toggle_maximize", {}],
    ["isWindowMaximized", () => shell.isWindowMaximized(), "plugin:window|is_maximized", {}],
    ["startDragging", () => shell.startDragging(), "plugin:window|start_dragging", {}],
    ["centerWindow", () => shell.centerWindow(), "plugin:window|center", {}],
    ["setWindowSize", () => shell.setWindowSize(520, 700), "plugin:window|set_size", { value: { type: "Logical", data: { width: 520, height: 700 } } }],
    ["createWindow", () => shell.createWindow({ label: "zunta-1", url: "/", title: "Zunta", width: 1200, height: 800 }), "plugin:webview|create_webview_window", { options: { label: "zunta-1", url: "/", title: "Zunta", width: 1200, height: 800 } }],
  ];

  it.each(cases)("%s", async (_name, call, cmd, args) => {
    const channel = installFakeChannel();
    await call();
    expect(channel.calls).toEqual([expect.objectContaining({ cmd, args })]);
  });

  it("hands the shell's replies back", async () => {
    installFakeChannel("main", {
      "plugin:dialog|open": () => "/home/u/notes",
      "plugin:dialog|confirm": () => false,
      "plugin:app|version": () => "1.0.2",
    });
    await expect(shell.openDialog({ directory: true })).resolves.toBe("/home/u/notes");
    await expect(shell.confirmDialog("x")).resolves.toBe(false);
    await expect(shell.getAppVersion()).resolves.toBe("1.0.2");
  });

  it("passes the window's move and resize events to the callbacks", async () => {
    const channel = installFakeChannel("main", { "plugin:event|listen": () => 3 });
    const moves: unknown[] = [];
    const sizes: unknown[] = [];
    await shell.onWindowMoved((p) => moves.push(p));
    await shell.onWindowResized((s) => sizes.push(s));
    expect(channel.calls.map((c) => c.args)).toEqual([{ event: "zunta://move" }, { event: "zunta://resize" }]);
    channel.emit("zunta://move", { x: -10, y: 20 });
    channel.emit("zunta://resize", { width: 2400, height: 1600 });
    expect(moves).toEqual([{ x: -10, y: 20 }]);
    expect(sizes).toEqual([{ width: 2400, height: 1600 }]);
  });
});
