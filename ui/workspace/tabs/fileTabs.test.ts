import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const invoke = vi.fn();
// The version of a file on disk, asked before each read: apart from the reads.
const fileVersion = vi.fn();
const confirmDialog = vi.fn();
const trackEvent = vi.fn();
vi.mock("../../lib/ipc", () => ({
  invoke: (cmd: string, ...a: unknown[]) => (cmd === "file_version" ? fileVersion(...a) : invoke(cmd, ...a)),
}));
vi.mock("../../lib/shell", () => ({ confirmDialog: (...a: unknown[]) => confirmDialog(...a) }));
vi.mock("../../stores/telemetry", () => ({ trackEvent: (...a: unknown[]) => trackEvent(...a) }));

import { useSettingsStore } from "../../stores/settingsStore";
import { useProjectsStore } from "../../stores/projectsStore";
import { useWorkspaceStore, type Tab } from "../../stores/workspaceStore";
import {
  closeAllTabs,
  closeOtherTabs,
  closeTab,
  closeTabsToLeft,
  closeTabsToRight,
  fileNameOf,
  openFile,
  openPreviewFile,
  readTab,
  readsAsDataUrl,
  reloadChangedTabs,
  saveFile,
} from "./fileTabs";
import { handleGoToMenu } from "./useFileTabs";
import { rememberVersion, useDiskState, type ConflictAnswer } from "./diskVersions";

const file = (path: string, extra: Partial<Tab> = {}): Tab => ({
  id: path,
  path,
  name: path.split("/").pop()!,
  content: `text of ${path}`,
  ...extra,
});

function setTabs(tabs: Tab[], active: string | null = tabs[0]?.id ?? null, previewTabId: string | null = null) {
  useWorkspaceStore.setState({ tabs, activeTabId: active, previewTabId, editingTabId: null, error: null, recentlyClosed: [] });
}

const ws = () => useWorkspaceStore.getState();
const ids = () => ws().tabs.map((t) => t.id);

beforeEach(() => {
  invoke.mockReset();
  fileVersion.mockReset();
  fileVersion.mockResolvedValue("v1");
  useDiskState.setState({ versions: {}, changed: {}, declined: {}, question: null });
  confirmDialog.mockReset();
  trackEvent.mockReset();
  invoke.mockImplementation(async (cmd: string, args: { path: string }) => `${cmd}:${args.path}`);
  useSettingsStore.setState({ tabsEnabled: true, confirmCloseUnsaved: true, rememberOpenTabs: true });
  setTabs([]);
});

afterEach(() => vi.restoreAllMocks());

describe("file names and read kinds", () => {
  it.each([
    ["/a/b/notes.md", "notes.md", false],
    ["C:\\docs\\photo.PNG", "photo.PNG", true],
    ["/a/Makefile", "Makefile", false],
    ["/a/.env", ".env", false],
    ["/a/.png", ".png", false],
    ["/a/book.epub", "book.epub", true],
    ["/a/paper.Pdf", "paper.Pdf", true],
    ["/a/dir/", "Untitled", false],
    ["/a/x.svg", "x.svg", false],
  ])("%s is %s, data URL %s", (path, name, dataUrl) => {
    expect(fileNameOf(path)).toBe(name);
    expect(readsAsDataUrl(name)).toBe(dataUrl);
  });
});

describe("opening files", () => {
  it("reads by kind, marks archive files read-only and activates the new tab", async () => {
    await openFile("/p/a.md");
    await openFile("/p/pic.PNG");
    await openFile("/tmp/zunta-archives/1/inner.txt");
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(["read_file_content", "read_file_base64", "read_file_content"]);
    expect(ws().tabs.map((t) => [t.id, t.content, t.readOnly])).toEqual([
      ["/p/a.md", "read_file_content:/p/a.md", undefined],
      ["/p/pic.PNG", "read_file_base64:/p/pic.PNG", undefined],
      ["/tmp/zunta-archives/1/inner.txt", "read_file_content:/tmp/zunta-archives/1/inner.txt", true],
    ]);
    expect(ws().activeTabId).toBe("/tmp/zunta-archives/1/inner.txt");
    expect(ws().isLoading).toBe(false);
  });

  it("an already open path is only activated, and a preview stays a preview", async () => {
    setTabs([file("/p/a.md"), file("/p/b.md", { isPreview: true })], "/p/a.md", "/p/b.md");
    useWorkspaceStore.setState({ error: "old" });
    await openFile("/p/b.md");
    expect(invoke).not.toHaveBeenCalled();
    expect(ws().activeTabId).toBe("/p/b.md");
    expect(ws().previewTabId).toBe("/p/b.md");
    expect(ws().error).toBe("old");
  });

  it.each([
    ["a plain rejection text", "Permission denied", "Failed to read file"],
    ["an exception with a message", new Error("disk gone"), "disk gone"],
  ])("a failed read with %s opens nothing and shows %s", async (_label, failure, shown) => {
    invoke.mockRejectedValueOnce(failure);
    await openFile("/p/a.md");
    expect(ws().tabs).toEqual([]);
    expect(ws().error).toBe(shown);
    expect(ws().isLoading).toBe(false);
  });

  it("the preview tab is replaced in place, pinned on a second open, and a normal tab is only activated", async () => {
    setTabs([file("/p/a.md"), file("/p/old.md", { isPreview: true }), file("/p/c.md")], "/p/a.md", "/p/old.md");
    await openPreviewFile("/p/new.md");
    expect(ids()).toEqual(["/p/a.md", "/p/new.md", "/p/c.md"]);
    expect(ws().previewTabId).toBe("/p/new.md");
    expect(ws().activeTabId).toBe("/p/new.md");

    await openPreviewFile("/p/new.md");
    expect(ws().previewTabId).toBeNull();
    expect(ws().tabs[1].isPreview).toBeUndefined();

    invoke.mockClear();
    await openPreviewFile("/p/c.md");
    expect(invoke).not.toHaveBeenCalled();
    expect(ws().activeTabId).toBe("/p/c.md");
    expect(ws().previewTabId).toBeNull();
  });

  describe("with tabs switched off", () => {
    beforeEach(() => useSettingsStore.setState({ tabsEnabled: false }));

    it.each([
      ["openFile", openFile],
      ["openPreviewFile", openPreviewFile],
    ])("%s replaces the open tab with a normal tab", async (_name, open) => {
      setTabs([file("/p/a.md")]);
      await open("/p/b.md");
      expect(confirmDialog).not.toHaveBeenCalled();
      expect(ids()).toEqual(["/p/b.md"]);
      expect(ws().previewTabId).toBeNull();
      expect(ws().tabs[0].isPreview).toBeUndefined();
      expect(ws().recentlyClosed.map((t) => t.id)).toEqual(["/p/a.md"]);
    });

    it.each([
      [false, ["/p/a.md"], 0],
      [true, ["/p/b.md"], 1],
    ])("unsaved edits ask first; answer %s leaves %j and reads %i files", async (answer, after, reads) => {
      setTabs([file("/p/a.md", { editedContent: "changed" })]);
      confirmDialog.mockResolvedValue(answer);
      await openFile("/p/b.md");
      expect(confirmDialog).toHaveBeenCalledTimes(1);
      expect(confirmDialog.mock.calls[0][0]).toBe("1 file has unsaved changes. Are you sure you want to continue?");
      expect(ids()).toEqual(after);
      expect(invoke).toHaveBeenCalledTimes(reads);
    });
  });
});

describe("closing tabs", () => {
  it.each([
    // confirm setting, modified, answer, dialog shown, closed
    [true, true, false, true, false],
    [true, true, true, true, true],
    [false, true, undefined, false, true],
    [true, false, undefined, false, true],
  ])("confirm %s, modified %s, answer %s: asks %s, closes %s", async (confirmSetting, modified, answer, asks, closed) => {
    useSettingsStore.setState({ confirmCloseUnsaved: confirmSetting });
    setTabs([file("/p/a.md", modified ? { editedContent: "x" } : {}), file("/p/b.md")]);
    confirmDialog.mockResolvedValue(answer);
    const stopPropagation = vi.fn();
    await closeTab("/p/a.md", { stopPropagation });
    expect(stopPropagation).toHaveBeenCalled();
    expect(confirmDialog).toHaveBeenCalledTimes(asks ? 1 : 0);
    if (asks) {
      expect(confirmDialog.mock.calls[0]).toEqual([
        "This file has unsaved changes. Are you sure you want to close it?",
        { title: "Unsaved Changes", kind: "warning" },
      ]);
    }
    expect(ids().includes("/p/a.md")).toBe(!closed);
  });

  it("an edited text equal to the saved text is no change", async () => {
    setTabs([file("/p/a.md", { editedContent: "text of /p/a.md" })]);
    await closeTab("/p/a.md");
    expect(confirmDialog).not.toHaveBeenCalled();
    expect(ids()).toEqual([]);
  });

  const strip = () => [
    file("/p/1.md", { editedContent: "edit" }),
    file("/p/2.md"),
    file("/p/3.md", { editedContent: "edit" }),
    file("/p/4.md"),
  ];
  it.each([
    ["all", () => closeAllTabs(), 2, []],
    ["others of 2", () => closeOtherTabs("/p/2.md"), 2, ["/p/2.md"]],
    ["others of 1", () => closeOtherTabs("/p/1.md"), 1, ["/p/1.md"]],
    ["left of 3", () => closeTabsToLeft("/p/3.md"), 1, ["/p/3.md", "/p/4.md"]],
    ["left of 1", () => closeTabsToLeft("/p/1.md"), 0, ["/p/1.md", "/p/2.md", "/p/3.md", "/p/4.md"]],
    ["right of 2", () => closeTabsToRight("/p/2.md"), 1, ["/p/1.md", "/p/2.md"]],
    ["right of 3", () => closeTabsToRight("/p/3.md"), 0, ["/p/1.md", "/p/2.md", "/p/3.md"]],
    ["right of 4", () => closeTabsToRight("/p/4.md"), 0, ["/p/1.md", "/p/2.md", "/p/3.md", "/p/4.md"]],
    ["left of a missing id", () => closeTabsToLeft("/p/none"), 0, ["/p/1.md", "/p/2.md", "/p/3.md", "/p/4.md"]],
  ])("close %s asks over %i modified tabs, even with the setting off", async (_label, run, asked, left) => {
    useSettingsStore.setState({ confirmCloseUnsaved: false });
    setTabs(strip());
    confirmDialog.mockResolvedValue(true);
    await run();
    expect(confirmDialog).toHaveBeenCalledTimes(asked > 0 ? 1 : 0);
    if (asked > 1) expect(confirmDialog.mock.calls[0][0]).toBe("2 files have unsaved changes. Are you sure you want to continue?");
    expect(ids()).toEqual(left);
  });

  it("a refused bulk close changes nothing", async () => {
    setTabs(strip());
    confirmDialog.mockResolvedValue(false);
    await closeAllTabs();
    await closeOtherTabs("/p/2.md");
    expect(ids()).toHaveLength(4);
  });
});

describe("saving", () => {
  it("writes the edited text, marks the tab saved and counts the save", async () => {
    setTabs([file("/p/a.md", { editedContent: "new text" })]);
    invoke.mockResolvedValue(null);
    await saveFile("/p/a.md");
    // No version known for this tab: the write is not checked.
    expect(invoke).toHaveBeenCalledWith("write_file_content", { path: "/p/a.md", content: "new text", expectedVersion: "" });
    expect(ws().tabs[0].content).toBe("new text");
    expect(ws().tabs[0].editedContent).toBeUndefined();
    expect(trackEvent).toHaveBeenCalledWith("file_saved");
  });

  it("writes an edited text equal to the saved one all the same", async () => {
    setTabs([file("/p/a.md", { editedContent: "text of /p/a.md" })]);
    invoke.mockResolvedValue(null);
    await saveFile("/p/a.md");
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("keeps keystrokes typed while the write is on its way", async () => {
    setTabs([file("/p/a.md", { editedContent: "first" })]);
    let finish!: () => void;
    invoke.mockReturnValue(new Promise<void>((resolve) => (finish = resolve)));
    const saving = saveFile("/p/a.md");
    ws().updateTabEditedContent("/p/a.md", "first and more");
    finish();
    await saving;
    expect(ws().tabs[0]).toMatchObject({ content: "first", editedContent: "first and more" });
  });

  it.each([
    ["Failed to write file: No space left on device (os error 28)", "Could not save the file: No space left on device (os error 28)"],
    ["Failed to write file: Read-only file system (os error 30)", "Could not save the file: Read-only file system (os error 30)"],
    [new Error("Permission denied (os error 13)"), "Could not save the file: Permission denied (os error 13)"],
    [undefined, "Could not save the file."],
  ])("a failed write (%s) keeps the edits and says why", async (failure, message) => {
    setTabs([file("/p/a.md", { editedContent: "mine" })]);
    invoke.mockRejectedValue(failure);
    await saveFile("/p/a.md");
    expect(ws().tabs[0].editedContent).toBe("mine");
    expect(ws().error).toBe(message);
    expect(trackEvent).not.toHaveBeenCalled();
  });
});

describe("tabs following changes on disk", () => {
  it("re-reads unedited tabs, keeps edited ones and matches backslash paths", async () => {
    setTabs([
      file("/p/a.md"),
      file("/p/b.md", { editedContent: "mine" }),
      file("C:\\p\\c.md", { name: "c.md" }),
      file("/p/pic.png", { content: "data:old" }),
      file("/p/same.md", { content: "read_file_content:/p/same.md" }),
    ]);
    const reload = vi.spyOn(ws(), "reloadTabContent");
    await reloadChangedTabs(["/p/a.md", "/p/b.md", "C:/p/c.md", "/p/pic.png", "/p/same.md", "/p/not-open.md"]);
    const byId = Object.fromEntries(ws().tabs.map((t) => [t.id, t]));
    expect(byId["/p/a.md"].content).toBe("read_file_content:/p/a.md");
    expect(byId["/p/b.md"].content).toBe("text of /p/b.md");
    expect(byId["/p/b.md"].editedContent).toBe("mine");
    expect(byId["C:\\p\\c.md"].content).toBe("read_file_content:C:\\p\\c.md");
    expect(byId["/p/pic.png"].content).toBe("read_file_base64:/p/pic.png");
    expect(reload.mock.calls.map((c) => c[0])).toEqual(["/p/a.md", "C:\\p\\c.md", "/p/pic.png"]);
  });

  it("a failed read skips that path and goes on", async () => {
    setTabs([file("/p/a.md"), file("/p/b.md")]);
    invoke.mockRejectedValueOnce("gone").mockResolvedValueOnce("fresh");
    await reloadChangedTabs(["/p/a.md", "/p/b.md"]);
    expect(ws().tabs.map((t) => t.content)).toEqual(["text of /p/a.md", "fresh"]);
  });
});

describe("going home", () => {
  beforeEach(() => {
    useProjectsStore.setState({ projects: [] });
    useProjectsStore.getState().addProject("/p", "p");
    useWorkspaceStore.setState({ selectedFolder: "/p" });
  });

  it.each([
    [false, "/p", undefined],
    [true, null, 1],
  ])("with unsaved edits, answer %s leaves the folder %s", async (answer, folder, savedTabs) => {
    setTabs([file("/p/a.md", { editedContent: "x" })]);
    confirmDialog.mockResolvedValue(answer);
    await handleGoToMenu();
    expect(ws().selectedFolder).toBe(folder);
    expect(useProjectsStore.getState().getSession("/p")?.tabs.length).toBe(savedTabs);
  });

  it("without edits goes home at once and remembers the folder", async () => {
    setTabs([file("/p/a.md")]);
    await handleGoToMenu();
    expect(confirmDialog).not.toHaveBeenCalled();
    expect(ws().selectedFolder).toBeNull();
    expect(ws().lastSessionFolder).toBe("/p");
    expect(useProjectsStore.getState().getSession("/p")?.tabs.map((t) => t.id)).toEqual(["/p/a.md"]);
  });
});

describe("a file changed on disk since it was read", () => {
  // The backend's checked write: written only over the expected version.
  let disk: { version: string | null; text: string };
  const writes = () => invoke.mock.calls.filter((c) => c[0] === "write_file_content").map((c) => c[1]);
  beforeEach(() => {
    disk = { version: "theirs", text: "their text" };
    invoke.mockImplementation(async (cmd: string, args: { content: string; expectedVersion: string }) => {
      if (cmd === "read_file_content") return disk.text;
      if (cmd !== "write_file_content") return null;
      if (args.expectedVersion !== "" && args.expectedVersion !== disk.version) return { saved: false, version: disk.version };
      disk = { version: `after ${args.content}`, text: args.content };
      return { saved: true, version: disk.version };
    });
    setTabs([file("/p/shared.md", { content: "old", editedContent: "mine" })]);
    rememberVersion("/p/shared.md", "read");
  });
  async function answerWith(answer: ConflictAnswer, save: Promise<void>) {
    await vi.waitFor(() => expect(useDiskState.getState().question).not.toBeNull());
    expect(useDiskState.getState().question).toMatchObject({ tabId: "/p/shared.md", name: "shared.md", gone: disk.version === null });
    useDiskState.getState().question!.answer(answer);
    await save;
  }

  it("overwrite writes the tab's text over the version asked about, and later saves go through unasked", async () => {
    await answerWith("overwrite", saveFile("/p/shared.md"));
    expect(writes().map((w) => w.expectedVersion)).toEqual(["read", "theirs"]);
    expect(disk.text).toBe("mine");
    expect(ws().tabs[0]).toMatchObject({ content: "mine" });
    expect(useDiskState.getState().changed).toEqual({});
    ws().updateTabEditedContent("/p/shared.md", "mine again");
    await saveFile("/p/shared.md");
    expect(disk.text).toBe("mine again");
    expect(useDiskState.getState().question).toBeNull();
  });

  it.each(["cancel", "compare"] as const)("%s writes nothing and keeps the edits", async (answer) => {
    await answerWith(answer, saveFile("/p/shared.md"));
    expect(writes()).toHaveLength(1);
    expect(disk.text).toBe("their text");
    expect(ws().tabs.find((t) => t.id === "/p/shared.md")).toMatchObject({ content: "old", editedContent: "mine" });
    expect(useDiskState.getState().changed).toEqual({ "/p/shared.md": true });
    const diff = ws().tabs.find((t) => t.type === "diff");
    if (answer === "cancel") expect(diff).toBeUndefined();
    else expect(JSON.parse(diff!.content)).toMatchObject({ originalContent: "their text", modifiedContent: "mine" });
  });

  it("a file gone from disk asks too, and overwrite writes it again", async () => {
    disk = { version: null, text: "" };
    await answerWith("overwrite", saveFile("/p/shared.md"));
    expect(writes().map((w) => w.expectedVersion)).toEqual(["read", ""]);
    expect(disk.text).toBe("mine");
  });

  it("an automatic save asks, and once declined does not ask again about the same change", async () => {
    await answerWith("cancel", saveFile("/p/shared.md", { automatic: true }));
    await saveFile("/p/shared.md", { automatic: true });
    expect(useDiskState.getState().question).toBeNull();
    expect(disk.text).toBe("their text");
    // A save by hand asks again; so does an automatic one after a newer change.
    const byHand = saveFile("/p/shared.md");
    await answerWith("cancel", byHand);
    disk = { version: "newer", text: "newer text" };
    await answerWith("cancel", saveFile("/p/shared.md", { automatic: true }));
    expect(disk.text).toBe("newer text");
  });

  it("the folder watcher marks an edited tab only for a change not its own", async () => {
    fileVersion.mockResolvedValue("read");
    await reloadChangedTabs(["/p/shared.md"]);
    expect(useDiskState.getState().changed).toEqual({});
    fileVersion.mockResolvedValue("theirs");
    await reloadChangedTabs(["/p/shared.md"]);
    expect(useDiskState.getState().changed).toEqual({ "/p/shared.md": true });
    expect(ws().tabs[0]).toMatchObject({ content: "old", editedContent: "mine" });
  });

  it("a reload of an unedited tab takes the new version, so its next save is not asked", async () => {
    setTabs([file("/p/shared.md", { content: "old" })]);
    fileVersion.mockResolvedValue("theirs");
    await reloadChangedTabs(["/p/shared.md"]);
    expect(ws().tabs[0].content).toBe("their text");
    ws().updateTabEditedContent("/p/shared.md", "mine");
    await saveFile("/p/shared.md");
    expect(writes().map((w) => w.expectedVersion)).toEqual(["theirs"]);
    expect(disk.text).toBe("mine");
  });
});

describe("pictures past the size limit", () => {
  it("are refused unread with the size; PDF files and texts are read without a limit", async () => {
    invoke.mockImplementation(async (_cmd: string, args: { maxBytes?: number }) => {
      if (args.maxBytes !== undefined) throw `File too large to show: ${400 * 1024 * 1024} bytes, more than ${args.maxBytes}`;
      return "read";
    });
    await openFile("/p/huge.png");
    expect(ws().error).toBe("This picture is too large to show (400 MB; at most 50 MB)");
    expect(ws().tabs).toEqual([]);
    expect(invoke).toHaveBeenCalledWith("read_file_base64", { path: "/p/huge.png", maxBytes: 50 * 1024 * 1024 });
    expect((await readTab("/p/book.pdf", "book.pdf")).content).toBe("read");
    expect((await readTab("/p/notes.md", "notes.md")).content).toBe("read");
  });

  it("keeps any other failure as it was", async () => {
    invoke.mockImplementation(async () => {
      throw "Failed to read file: No such file or directory (os error 2)";
    });
    await expect(readTab("/p/gone.png", "gone.png")).rejects.toBe("Failed to read file: No such file or directory (os error 2)");
  });
});

describe("files whose encoding a save could not keep", () => {
  const LATIN1_AS_READ = "Caf\uFFFD cr\uFFFDme\n";
  const answers = (text: string, encoding: string | null, base64 = "") =>
    invoke.mockImplementation(async (cmd: string) =>
      cmd === "read_file_encoding" ? encoding : cmd === "read_file_base64" ? `data:application/octet-stream;base64,${base64}` : text,
    );

  it.each([
    ["a text read whole", "/p/a.md", "plain text", "utf-8", false, false],
    ["a UTF-8 file holding a replacement character of its own", "/p/a.md", LATIN1_AS_READ, "utf-8", true, false],
    ["a marked UTF-16 file", "/p/a.txt", LATIN1_AS_READ, "utf-16le", true, false],
    ["bytes that are no UTF-8", "/p/a.csv", LATIN1_AS_READ, null, true, true],
  ])("%s", async (_name, path, content, encoding, asks, unknown) => {
    answers(content, encoding);
    expect(await readTab(path, path.split("/").pop()!)).toEqual({ content, unknownEncoding: unknown, ...(unknown ? {} : { version: "v1" }) });
    expect(invoke.mock.calls.some((c) => c[0] === "read_file_encoding")).toBe(asks);
  });

  it("a file that cannot be asked about counts as unkept", async () => {
    invoke.mockImplementation(async (cmd: string) => {
      if (cmd === "read_file_encoding") throw "Failed to read file: gone";
      return LATIN1_AS_READ;
    });
    expect(await readTab("/p/a.md", "a.md")).toEqual({ content: LATIN1_AS_READ, unknownEncoding: true });
  });

  it("text art of bytes that are no UTF-8 is code page 437; UTF-8 text art stays as read", async () => {
    // ╔══╗ / ║▓░║ / ╚══╝ with CRLF, as a DOS editor wrote it.
    const dos = [0xc9, 0xcd, 0xcd, 0xbb, 0x0d, 0x0a, 0xba, 0xb2, 0xb0, 0xba, 0x0d, 0x0a, 0xc8, 0xcd, 0xcd, 0xbc, 0x82];
    answers("\uFFFD".repeat(dos.length - 4) + "\r\n\r\n", null, btoa(String.fromCharCode(...dos)));
    expect(await readTab("/p/GROUP.NFO", "GROUP.NFO")).toEqual({ content: "╔══╗\r\n║▓░║\r\n╚══╝é", unknownEncoding: true });
    answers("╔══╗\n", "utf-8");
    expect(await readTab("/p/art.nfo", "art.nfo")).toEqual({ content: "╔══╗\n", unknownEncoding: false, version: "v1" });
    expect(invoke.mock.calls.some((c) => c[0] === "read_file_base64")).toBe(true);
  });

  it("opens read-only: no edit reaches the tab, and a save never writes", async () => {
    invoke.mockImplementation(async (cmd: string) => (cmd === "read_file_encoding" ? null : LATIN1_AS_READ));
    await openFile("/p/old.txt");
    expect(ws().tabs[0]).toMatchObject({ content: LATIN1_AS_READ, unknownEncoding: true });
    ws().updateTabEditedContent("/p/old.txt", "Caf\uFFFD edited\n");
    expect(ws().tabs[0].editedContent).toBeUndefined();
    // Even an edited text that got there some other way is not written.
    useWorkspaceStore.setState({ tabs: [{ ...ws().tabs[0], editedContent: "edited" }] });
    invoke.mockClear();
    await saveFile("/p/old.txt");
    expect(invoke).not.toHaveBeenCalledWith("write_file_content", expect.anything());
    expect(ws().error).toBe("This file is not UTF-8 text: its encoding cannot be kept, so it opens read-only.");
  });

  it("follows the file on disk: converted to UTF-8 it becomes editable, and back", async () => {
    setTabs([file("/p/old.txt", { content: LATIN1_AS_READ, unknownEncoding: true })]);
    invoke.mockResolvedValue("Café crème\n");
    await reloadChangedTabs(["/p/old.txt"]);
    expect(ws().tabs[0].unknownEncoding).toBeUndefined();
    invoke.mockImplementation(async (cmd: string) => (cmd === "read_file_encoding" ? null : LATIN1_AS_READ));
    await reloadChangedTabs(["/p/old.txt"]);
    expect(ws().tabs[0]).toMatchObject({ content: LATIN1_AS_READ, unknownEncoding: true });
  });
});
