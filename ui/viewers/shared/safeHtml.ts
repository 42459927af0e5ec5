import { unified } from "unified";
import rehypeRaw from "rehype-raw";
import rehypeSanitize from "rehype-sanitize";
import { toHtml } from "hast-util-to-html";
import type { Root } from "hast";
import { MARKDOWN_SANITIZE_SCHEMA, rehypeSafeAddresses } from "../markdown/sanitizeSchema";

// The schema leaves address schemes to rehypeSafeAddresses, which must run beside it.
const sanitizer = unified().use(rehypeRaw).use(rehypeSanitize, MARKDOWN_SANITIZE_SCHEMA).use(rehypeSafeAddresses);

/**
 * HTML with everything that could run removed, by the same rules as raw HTML in Markdown: a
 * document from disk is not trusted to run code in the program.
 */
export function sanitizeOutputHtml(html: string): string {
  const tree = { type: "root", children: [{ type: "raw", value: html }] } as unknown as Root;
  return toHtml(sanitizer.runSync(tree) as Root);
}
