// A long text goes to a worker in parts, one message each: the engine copies a message in the task
// that posts it, so one message of megabytes would be one long task.
export const TEXT_PART = 256 * 1024;

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/** Where the part of `text` that starts at `offset` ends: never between the two halves of a character. */
export function textPartEnd(text: string, offset: number, size = TEXT_PART): number {
  const end = Math.min(text.length, offset + size);
  return end < text.length && isHighSurrogate(text.charCodeAt(end - 1)) ? end - 1 : end;
}

/** The worker's side: gathers the parts and gives the whole text with the last one. */
export class TextParts {
  private parts: string[] = [];

  add(part: string, last: boolean): string | null {
    this.parts.push(part);
    if (!last) return null;
    const text = this.parts.join("");
    this.parts = [];
    return text;
  }
}
