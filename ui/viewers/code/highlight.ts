import hljs from "highlight.js";

/**
 * Highlighted markup for a text, or null for plain text; unknown languages fall back to detection.
 * Carriage returns are written as references: the page's parser would read a raw "\r\n" as "\n",
 * and a copy of the coloured text would lose the file's line ends.
 */
export function highlightCode(content: string, language: string | undefined): string | null {
  if (!language || language === "plaintext") return null;
  let markup: string;
  try {
    markup = hljs.highlight(content, { language, ignoreIllegals: true }).value;
  } catch {
    try {
      markup = hljs.highlightAuto(content).value;
    } catch {
      return null;
    }
  }
  return markup.includes("\r") ? markup.replaceAll("\r", "&#13;") : markup;
}
