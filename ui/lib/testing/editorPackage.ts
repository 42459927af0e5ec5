// A stand-in for the editor package in page tests (the real editor needs a browser engine).
// It records what the code under test asks of the package; a test file replaces both
// packages with it, from inside the mock callbacks (which run before the file's imports):
//   vi.mock("monaco-editor", async () => (await import("<path>/editorPackage")).editorStandIn.monaco);
//   vi.mock("@monaco-editor/react", async () => (await import("<path>/editorPackage")).editorStandIn.react);
import { useEffect, useRef } from "react";
import { vi } from "vitest";

const calls: string[] = [];

/** The editor namespace: theme calls are logged in order in `calls`. */
const monaco = {
  calls,
  editor: {
    defineTheme: vi.fn((id: string, data: { base: string }) => calls.push(`define ${id} ${data.base}`)),
    setTheme: vi.fn((id: string) => calls.push(`set ${id}`)),
    EndOfLineSequence: { LF: 0, CRLF: 1 },
  },
  Range: class {
    constructor(
      public a: number,
      public b: number,
      public c: number,
      public d: number,
    ) {}
    static fromPositions(start: unknown, end: unknown) {
      return { start, end };
    }
  },
};

/** The last editor's props, how often an editor mounted and unmounted, and what `onMount` is handed. */
const mounted = { mounts: 0, unmounts: 0, last: null as null | Record<string, unknown>, instance: {} as unknown };

// Runs `beforeMount` once when created, as the package does, then `onMount` after the first render.
function StandInEditor(props: Record<string, unknown>) {
  mounted.last = props;
  const created = useRef(false);
  if (!created.current) {
    created.current = true;
    (props.beforeMount as (m: unknown) => void)(monaco);
    calls.push(`create ${String(props.theme)}`);
  }
  useEffect(() => {
    mounted.mounts += 1;
    (props.onMount as (e: unknown, m: unknown) => void)(mounted.instance, monaco);
    return () => {
      mounted.unmounts += 1;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return null;
}

export const editorStandIn = {
  monaco,
  mounted,
  /** The React bindings package. */
  react: { Editor: StandInEditor, DiffEditor: StandInEditor, loader: { config: vi.fn() } },
  /** Forgets the calls and mounts of the previous test. */
  reset() {
    calls.length = 0;
    Object.assign(mounted, { mounts: 0, unmounts: 0, last: null });
  },
};
