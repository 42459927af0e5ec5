import { afterEach, describe, expect, it, vi } from "vitest";

// Each bundled worker is a class; the stand-ins count what was started and ended.
const started: FakeWorker[] = [];
class FakeWorker {
  ended = false;
  constructor(public kind: string) {
    started.push(this);
  }
  terminate() {
    this.ended = true;
  }
}
vi.mock("monaco-editor/esm/vs/editor/editor.worker?worker", () => ({ default: class extends FakeWorker { constructor() { super("editor"); } } }));
vi.mock("monaco-editor/esm/vs/language/json/json.worker?worker", () => ({ default: class extends FakeWorker { constructor() { super("json"); } } }));
vi.mock("monaco-editor/esm/vs/language/css/css.worker?worker", () => ({ default: class extends FakeWorker { constructor() { super("css"); } } }));
vi.mock("monaco-editor/esm/vs/language/html/html.worker?worker", () => ({ default: class extends FakeWorker { constructor() { super("html"); } } }));
vi.mock("monaco-editor/esm/vs/language/typescript/ts.worker?worker", () => ({ default: class extends FakeWorker { constructor() { super("ts"); } } }));

const { prestartEditorWorker, releaseSpareEditorWorker, workerFor } = await import("./workers");

afterEach(() => {
  // Leaves no plain worker running for the next case.
  for (const worker of started) if (!worker.ended) (worker as unknown as Worker).terminate();
  started.length = 0;
});

describe("the editor's workers", () => {
  it("hands the worker started ahead to the editor's first request, once", () => {
    prestartEditorWorker();
    expect(started.map((w) => w.kind)).toEqual(["editor"]);
    const first = workerFor("editorWorkerService");
    expect(first).toBe(started[0]);
    // While it runs nothing more is started ahead.
    prestartEditorWorker();
    expect(started).toHaveLength(1);
    first.terminate();
    expect(started[0].ended).toBe(true);
    // Once the editor has ended it, the next one can be started ahead again, and a request without one starts its own.
    prestartEditorWorker();
    expect(started).toHaveLength(2);
    expect(workerFor("plaintext")).toBe(started[1]);
    started[1].terminate();
    expect(workerFor("plaintext")).toBe(started[2]);
  });

  it("ends the worker started ahead when it was not taken, and leaves the editor's own alone", () => {
    prestartEditorWorker();
    releaseSpareEditorWorker();
    expect(started[0].ended).toBe(true);
    expect(workerFor("plaintext")).toBe(started[1]);
    releaseSpareEditorWorker();
    expect(started[1].ended).toBe(false);
  });

  it.each([
    ["json", "json"],
    ["scss", "css"],
    ["razor", "html"],
    ["javascript", "ts"],
  ])("gives the %s label the %s worker and leaves the one started ahead waiting", (label, kind) => {
    prestartEditorWorker();
    expect((workerFor(label) as unknown as FakeWorker).kind).toBe(kind);
    expect(workerFor("editorWorkerService")).toBe(started[0]);
  });
});
