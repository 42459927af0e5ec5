/** In a key = value viewer's editing form, the field of the `occurrence`-th entry with this key. */
export function keyValueField(root: HTMLElement, key: string, which: "key" | "value", occurrence = 0): HTMLInputElement {
  const rows = [...root.querySelectorAll(".kv-entry")].filter((row) => row.querySelector<HTMLInputElement>('input[aria-label="key"]')?.value === key);
  const row = rows[occurrence];
  if (!row) throw new Error(`no entry ${key}`);
  // A value running over several lines is edited in a text area.
  return row.querySelector<HTMLInputElement>(`input[aria-label="${which}"], textarea[aria-label="${which}"]`)!;
}
