import hljs from "highlight.js";

/** Highlighted markup for a text, or null for plain text; unknown languages fall back to detection. */
export function highlightCode(content: string, language: string | undefined): string | null {
  if (!language || language === "plaintext") return null;
  try {
    return hljs.highlight(content, { language, ignoreIllegals: true }).value;
  } catch {
    try {
      return hljs.highlightAuto(content).value;
    } catch {
      return null;
    }
  }
}
