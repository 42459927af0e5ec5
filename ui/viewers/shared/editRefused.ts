import i18n from "../../i18n";

/** An edit that cannot be written safely; its message is shown to the user and nothing is written. */
export class EditRefused extends Error {}

// Refusals are shown to the user, in the interface's language.
export const readsBackOtherwiseMessage = () => i18n.t("viewers.common.editRefused.readsBackOtherwise");
export const unbalancedBracesMessage = () => i18n.t("viewers.common.editRefused.unbalancedBraces");

/** The message of a failed edit: a refusal's own, or the general one for anything else that went wrong. */
export function refusalMessage(error: unknown): string {
  return error instanceof EditRefused ? error.message : readsBackOtherwiseMessage();
}

/** One entry of a key = value file as a reader gives it back, with the section or group it is in. */
export interface ReadEntry {
  section: string;
  key: string;
  value: string;
}

function sameEntries(a: readonly ReadEntry[], b: readonly ReadEntry[]): boolean {
  return a.length === b.length && a.every((entry, index) => entry.section === b[index].section && entry.key === b[index].key && entry.value === b[index].value);
}

/**
 * The new text of a one-field edit, when it reads back as the entries before it with just that
 * field changed; otherwise the edit is refused (a key that now splits at a separator, a value
 * that swallows the next line, and the like).
 */
export function checkedFieldEdit(
  next: string,
  read: (text: string) => ReadEntry[],
  before: readonly ReadEntry[],
  index: number,
  change: Partial<Pick<ReadEntry, "key" | "value">>,
): string {
  const expected = before.map((entry, position) => (position === index ? { ...entry, ...change } : entry));
  if (!sameEntries(read(next), expected)) throw new EditRefused(readsBackOtherwiseMessage());
  return next;
}

/** Whether a text ends in an odd run of backslashes, which escapes what follows it. */
export function endsInLoneBackslash(text: string): boolean {
  return /(^|[^\\])(\\\\)*\\$/.test(text);
}
