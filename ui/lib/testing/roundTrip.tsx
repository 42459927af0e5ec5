// The write-back rule every structured editor keeps, as one test method:
// (a) visiting every field without typing leaves the text byte-identical and
// calls no change at all; (b) changing one value rewrites only that value's
// stretch of the text. A format supplies its viewer, how its fields open and a
// table of realistic files with the edits to try on them.

import { describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { useState } from "react";
import type { ReactElement } from "react";

export interface ViewerUnderTest {
  content: string;
  fileName: string;
  onChange: (text: string) => void;
}

export interface RoundTripEdit {
  name: string;
  /** Makes the change through the viewer as a user would (see `openField`, `typeInto`). */
  apply: (root: HTMLElement) => void | Promise<void>;
  /**
   * The stretch of the old text the change may touch: a substring that occurs
   * once in the old text, or [start, end) offsets into it.
   */
  within: string | [number, number];
  /** Checks the new text: it parses back to the intended model. */
  check?: (next: string) => void;
}

export interface RoundTripCase {
  name: string;
  fileName: string;
  text: string;
  edits?: RoundTripEdit[];
}

export interface RoundTripFormat {
  name: string;
  /** The viewer in its editing form, as the content panel mounts it. */
  render: (props: ViewerUnderTest) => ReactElement;
  /**
   * Elements that open an editor when activated (cells, values, headings),
   * queried afresh before each visit. Fields that are always shown need none.
   */
  targets?: (root: HTMLElement) => HTMLElement[];
  /** How a target opens its editor; a double click when not given. */
  open?: (target: HTMLElement) => void | Promise<void>;
  /** The fields to visit, when they are not text fields (switches, for example). */
  fields?: (root: HTMLElement) => HTMLElement[];
  /** Brings every field into view after mounting (for example by unfolding what starts folded). */
  prepare?: (root: HTMLElement) => void | Promise<void>;
  /** How each field is left in turn; by blur and by Enter when not given. */
  leaves?: LeaveBy[];
  cases: RoundTripCase[];
}

export type LeaveBy = "blur" | "enter" | "escape";

const FIELD_SELECTOR = 'input:not([type="checkbox"]):not([type="radio"]), textarea, select, [contenteditable="true"], [contenteditable=""]';

/** Every field the user could type into, inside `root`. */
export function editableFields(root: ParentNode): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FIELD_SELECTOR)].filter((field) => !(field as HTMLInputElement).disabled && !(field as HTMLInputElement).readOnly);
}

/** The first and last offsets at which two texts differ: old[start, endOld) became new[start, endNew). */
export function changedSpan(before: string, after: string): { start: number; endOld: number; endNew: number } | null {
  if (before === after) return null;
  let start = 0;
  const shortest = Math.min(before.length, after.length);
  while (start < shortest && before.charCodeAt(start) === after.charCodeAt(start)) start++;
  let endOld = before.length;
  let endNew = after.length;
  while (endOld > start && endNew > start && before.charCodeAt(endOld - 1) === after.charCodeAt(endNew - 1)) {
    endOld--;
    endNew--;
  }
  return { start, endOld, endNew };
}

function stretchOf(text: string, within: string | [number, number]): [number, number] {
  if (Array.isArray(within)) return within;
  const at = text.indexOf(within);
  if (at < 0) throw new Error(`the stretch ${JSON.stringify(within)} is not in the text`);
  if (text.indexOf(within, at + 1) >= 0) throw new Error(`the stretch ${JSON.stringify(within)} occurs more than once`);
  return [at, at + within.length];
}

/** Asserts that `after` differs from `before` and only inside the given stretch of `before`. */
export function expectChangeWithin(before: string, after: string, within: string | [number, number]): void {
  const span = changedSpan(before, after);
  expect(span, "the edit changed nothing").not.toBeNull();
  const [start, end] = stretchOf(before, within);
  const shown = `old ${JSON.stringify(before.slice(span!.start, span!.endOld))} became ${JSON.stringify(after.slice(span!.start, span!.endNew))} at ${span!.start}`;
  expect(span!.start >= start && span!.endOld <= end, `change outside [${start}, ${end}): ${shown}`).toBe(true);
}

/** Mounts a viewer the way the content panel does: it follows the text it reports. */
export function mountEditing(format: Pick<RoundTripFormat, "render">, text: string, fileName: string) {
  const changes: string[] = [];
  let current = text;
  function Host() {
    const [content, setContent] = useState(text);
    return format.render({
      content,
      fileName,
      onChange: (next) => {
        changes.push(next);
        current = next;
        setContent(next);
      },
    });
  }
  const view = render(<Host />);
  return { root: view.container, changes, text: () => current };
}

async function prepared(format: RoundTripFormat, text: string, fileName: string) {
  const view = mountEditing(format, text, fileName);
  if (format.prepare) {
    await act(async () => {
      await format.prepare!(view.root);
    });
  }
  return view;
}

/** Focuses a field and leaves it, the way a user tabs through. */
export async function visitField(field: HTMLElement, leave: LeaveBy = "blur"): Promise<void> {
  await act(async () => {
    field.focus();
    fireEvent.focus(field);
  });
  await act(async () => {
    if (leave === "enter" && field.tagName !== "TEXTAREA") fireEvent.keyDown(field, { key: "Enter", code: "Enter" });
    if (leave === "escape") fireEvent.keyDown(field, { key: "Escape", code: "Escape" });
    if (field.isConnected) {
      fireEvent.blur(field);
      field.blur();
    }
  });
}

/** Opens every target in turn and visits every field, leaving each by blur and by Enter (or as the format says). */
export async function visitEveryField(format: RoundTripFormat, root: HTMLElement): Promise<number> {
  let visited = 0;
  for (const leave of format.leaves ?? (["blur", "enter"] as const)) {
    for (const field of (format.fields ?? editableFields)(root)) {
      if (!field.isConnected) continue;
      await visitField(field, leave);
      visited++;
    }
    const count = format.targets?.(root).length ?? 0;
    for (let index = 0; index < count; index++) {
      const target = format.targets!(root)[index];
      if (!target) break;
      const before = new Set(editableFields(root));
      await act(async () => {
        await (format.open ?? ((element: HTMLElement) => void fireEvent.doubleClick(element)))(target);
      });
      const opened = editableFields(root).filter((field) => !before.has(field));
      for (const field of opened) {
        await visitField(field, leave);
        visited++;
      }
    }
  }
  return visited;
}

/** Sets a field's value as typing would, then leaves it (Enter for one-line fields). */
export async function typeInto(field: HTMLElement, value: string, leave: "blur" | "enter" = "blur"): Promise<void> {
  await act(async () => {
    field.focus();
    fireEvent.focus(field);
  });
  await act(async () => {
    if (field.isContentEditable) {
      field.textContent = value;
      fireEvent.input(field);
    } else {
      fireEvent.change(field, { target: { value } });
    }
  });
  await act(async () => {
    if (leave === "enter") fireEvent.keyDown(field, { key: "Enter", code: "Enter" });
    if (field.isConnected) fireEvent.blur(field);
  });
}

/** Opens the editor of a target (double click unless the format says otherwise) and answers the field that appeared. */
export async function openField(format: Pick<RoundTripFormat, "open">, root: HTMLElement, target: HTMLElement): Promise<HTMLElement> {
  const before = new Set(editableFields(root));
  await act(async () => {
    await (format.open ?? ((element: HTMLElement) => void fireEvent.doubleClick(element)))(target);
  });
  const opened = editableFields(root).filter((field) => !before.has(field));
  if (opened.length === 0) throw new Error("no field opened");
  return opened[0];
}

/** The table: for each case, a visit of every field and each edit on a fresh mount. */
export function describeRoundTrip(format: RoundTripFormat): void {
  describe(`${format.name} write-back`, () => {
    describe.each(format.cases.map((entry) => [entry.name, entry] as const))("%s", (_name, entry) => {
      it("visiting every field changes nothing", async () => {
        const view = await prepared(format, entry.text, entry.fileName);
        const visited = await visitEveryField(format, view.root);
        expect(visited, "no field was found to visit").toBeGreaterThan(0);
        expect(view.changes).toEqual([]);
        expect(view.text()).toBe(entry.text);
        cleanup();
      });
      for (const edit of entry.edits ?? []) {
        it(`an edit of ${edit.name} stays inside its stretch`, async () => {
          const view = await prepared(format, entry.text, entry.fileName);
          await edit.apply(view.root);
          const next = view.text();
          expectChangeWithin(entry.text, next, edit.within);
          edit.check?.(next);
          cleanup();
        });
      }
    });
  });
}
