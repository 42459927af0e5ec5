import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";

import { editorStandIn } from "../../lib/testing/editorPackage";

// The diff editor needs a browser engine; the stand-in records what the viewer
// asks of the editor package.
vi.mock("monaco-editor", async () => (await import("../../lib/testing/editorPackage")).editorStandIn.monaco);
vi.mock("../../editor/MonacoEditor", () => ({}));
vi.mock("../../editor/workers", () => ({ prestartEditorWorker: vi.fn(), releaseSpareEditorWorker: vi.fn() }));
vi.mock("@monaco-editor/react", async () => (await import("../../lib/testing/editorPackage")).editorStandIn.react);
const { monaco: ns, mounted: diff } = editorStandIn;

import "../../i18n";
import { prestartEditorWorker, releaseSpareEditorWorker } from "../../editor/workers";
import { useSettingsStore } from "../../stores/settingsStore";
import { DiffViewer } from "./DiffViewer";
import { diffLanguage, type DiffPayload } from "./DiffViewerModel";

const complete = (over: Partial<DiffPayload> = {}) =>
  JSON.stringify({
    originalPath: "/r/old.ts",
    originalName: "old.ts",
    originalContent: "let a = 1;",
    modifiedPath: "/r/new.ts",
    modifiedName: "new.ts",
    modifiedContent: "let a = 2;",
    ...over,
  });

// The diff editor's "diff updated" listeners, and its line changes: null until its worker has answered.
let diffUpdates: (() => void)[] = [];
let lineChanges: unknown[] | null = null;
const answer = () => {
  lineChanges = [];
  act(() => diffUpdates.forEach((listener) => listener()));
};

beforeEach(() => {
  editorStandIn.reset();
  vi.mocked(prestartEditorWorker).mockClear();
  vi.mocked(releaseSpareEditorWorker).mockClear();
  diffUpdates = [];
  lineChanges = null;
  diff.instance = {
    getModel: () => null,
    setModel: () => {},
    getLineChanges: () => lineChanges,
    onDidUpdateDiff: (listener: () => void) => {
      diffUpdates.push(listener);
      return { dispose: () => (diffUpdates = diffUpdates.filter((other) => other !== listener)) };
    },
  };
  useSettingsStore.setState({ themeMode: "light", fontSize: 15, lineHeight: 1.6, fontFamilyMono: "Test Mono" });
});
afterEach(cleanup);

describe("DiffViewer", () => {
  it("says it is comparing until the editor has the differences, and again for new texts", () => {
    const { rerender } = render(<DiffViewer content={complete()} />);
    expect(screen.getByRole("status").textContent).toBe("Comparing…");
    expect(document.querySelector(".diff-viewer-editor")?.getAttribute("aria-busy")).toBe("true");
    // Setting the models fires the event before anything is computed.
    act(() => diffUpdates.forEach((listener) => listener()));
    expect(screen.getByRole("status").textContent).toBe("Comparing…");
    answer();
    expect(screen.queryByRole("status")).toBeNull();
    expect(document.querySelector(".diff-viewer-editor")?.hasAttribute("aria-busy")).toBe(false);
    rerender(<DiffViewer content={complete({ modifiedContent: "let a = 3;" })} />);
    expect(screen.getByRole("status").textContent).toBe("Comparing…");
    answer();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("does not keep saying it is comparing when the worker answered before the viewer listened", () => {
    lineChanges = [];
    render(<DiffViewer content={complete()} />);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("starts the editor's worker while the tab waits for its second file, and ends it unused when taken down", () => {
    const { rerender, unmount } = render(<DiffViewer content={complete({ modifiedPath: null, modifiedName: null, modifiedContent: null })} />);
    expect(prestartEditorWorker).toHaveBeenCalledTimes(1);
    // Completed in place: the editor is to take the worker, so it is not ended on the way.
    rerender(<DiffViewer content={complete()} />);
    render(<DiffViewer content={complete()} />);
    expect(prestartEditorWorker).toHaveBeenCalledTimes(1);
    expect(releaseSpareEditorWorker).not.toHaveBeenCalled();
    unmount();
    expect(releaseSpareEditorWorker).toHaveBeenCalledTimes(1);
  });

  it("disposes of both texts' models when taken down, after taking them out of the editor", () => {
    const events: string[] = [];
    const model = (name: string) => ({ dispose: () => events.push(`${name} disposed`) });
    let models: unknown = { original: model("original"), modified: model("modified") };
    Object.assign(diff.instance as object, {
      getModel: () => models,
      setModel: (next: unknown) => {
        events.push(`set ${String(next)}`);
        models = next;
      },
    });
    const { unmount } = render(<DiffViewer content={complete()} />);
    expect(events).toEqual([]);
    unmount();
    expect(events).toEqual(["set null", "original disposed", "modified disposed"]);
  });

  it.each(["{not json", "", "null", "42"])("shows only the notice for content %j", (content) => {
    const { container } = render(<DiffViewer content={content} />);
    expect(container.textContent).toBe("Invalid diff data");
    expect(diff.last).toBeNull();
  });

  it.each<[string, Partial<DiffPayload>, boolean]>([
    ["second path null, even with text", { modifiedPath: null, modifiedName: null, modifiedContent: "ignored" }, true],
    ["second path empty", { modifiedPath: "" }, false],
    ["second path set", {}, false],
  ])("with the %s it is pending: %s", (_name, over, pending) => {
    render(<DiffViewer content={complete(over)} />);
    expect(screen.queryByText(/Compare with/) !== null).toBe(pending);
    expect(diff.last === null).toBe(pending);
  });

  it("passes both texts, the language and the settings, read-only and without a minimap; null text compares against empty", () => {
    render(<DiffViewer content={complete({ modifiedContent: null })} />);
    expect(diff.last).toMatchObject({ original: "let a = 1;", modified: "", language: "typescript", theme: "zunta-app", keepCurrentOriginalModel: true, keepCurrentModifiedModel: true });
    expect(diff.last!.options).toEqual({
      readOnly: true,
      renderSideBySide: true,
      fontSize: 15,
      lineHeight: 1.6,
      fontFamily: "Test Mono",
      scrollBeyondLastLine: false,
      minimap: { enabled: false },
      folding: true,
      wordWrap: "off",
      contextmenu: false,
      defaultColorDecorators: "never",
    });
    expect(screen.getByText("old.ts")).toBeTruthy();
    expect(screen.getByText("new.ts")).toBeTruthy();
  });

  it("switches between side by side and inline without a new editor", () => {
    render(<DiffViewer content={complete()} />);
    const inline = screen.getByRole("button", { name: "Inline" });
    fireEvent.click(inline);
    expect((diff.last!.options as { renderSideBySide: boolean }).renderSideBySide).toBe(false);
    expect(inline.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "Side by side" }));
    expect((diff.last!.options as { renderSideBySide: boolean }).renderSideBySide).toBe(true);
    expect(diff.mounts).toBe(1);
  });

  it("defines the theme before creation and re-colours the open editor on a mode change", () => {
    const view = render(<DiffViewer content={complete()} />);
    expect(ns.calls).toEqual(["define zunta-app vs", "create zunta-app"]);
    ns.calls.length = 0;
    act(() => useSettingsStore.setState({ themeMode: "dark" }));
    expect(ns.calls).toEqual(["define zunta-app vs-dark", "set zunta-app"]);
    expect(diff.mounts).toBe(1);
    view.unmount();
    expect(diff.unmounts).toBe(1);
  });
});

describe("diffLanguage", () => {
  it.each<[string | null, string, string]>([
    ["b.py", "a.ts", "python"],
    [null, "a.ts", "typescript"],
    ["Dockerfile", "x", "dockerfile"],
    ["notes", "a.ts", "plaintext"],
    ["Makefile", "a.ts", "makefile"],
    ["archive.TAR.GZ", "a.ts", "plaintext"],
  ])("second name %j, first %j gives %s", (modifiedName, originalName, language) => {
    expect(diffLanguage({ originalName, modifiedName } as DiffPayload)).toBe(language);
  });
});
