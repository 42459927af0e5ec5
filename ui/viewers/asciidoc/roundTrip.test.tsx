import { expect } from "vitest";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import { AsciiDocViewer } from "./AsciiDocViewer";
import { convertAsciiDocToHtml } from "./asciidoc";

const README = [
  "= Zephyr CLI",
  "Ann Writer <ann@example.org>",
  "v2.1, 2024-03-01",
  ":toc: left",
  ":source-highlighter: rouge",
  ":experimental:",
  "",
  "Zephyr syncs _folders_ between machines.",
  "",
  "NOTE: Requires Python 3.10 or later.",
  "",
  "WARNING: The `--force` flag overwrites remote files.",
  "",
  "== Install",
  "",
  "[source,shell]",
  "----",
  "pip install zephyr-cli",
  "----",
  "",
  "|===",
  "| Option | Meaning",
  "| -v | verbose",
  "|===",
  "",
  "// a comment the reader never sees",
  "See link:docs/usage.adoc[the usage guide].",
  "",
].join("\r\n");

const sourceField = (root: HTMLElement) => root.querySelector<HTMLTextAreaElement>('textarea[aria-label="source"]')!;
const typed = (text: string) => text.replace(/\r\n/g, "\n");

describeRoundTrip({
  name: "AsciiDoc",
  render: (props) => <AsciiDocViewer {...props} previewOnly />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a README with a header, attributes, admonitions, a listing and a table, CR LF",
      fileName: "README.adoc",
      text: README,
      edits: [
        {
          name: "an admonition's text",
          apply: (root) => typeInto(sourceField(root), typed(README).replace("Python 3.10", "Python 3.12")),
          within: "3.10",
          check: (next) => expect(convertAsciiDocToHtml(next)).toContain("Requires Python 3.12 or later."),
        },
        {
          name: "a new line in the listing",
          apply: (root) => typeInto(sourceField(root), typed(README).replace("pip install zephyr-cli\n", "pip install zephyr-cli\nzephyr --version\n")),
          within: "zephyr-cli\r\n----",
          check: (next) => expect(next).toContain("pip install zephyr-cli\r\nzephyr --version\r\n----\r\n"),
        },
      ],
    },
    {
      name: "a short note with a byte-order mark and no final line feed",
      fileName: "note.adoc",
      text: "\uFEFF= Note\n\n* one\n* two",
      edits: [
        {
          name: "the last item",
          apply: (root) => typeInto(sourceField(root), "\uFEFF= Note\n\n* one\n* three"),
          within: "two",
          check: (next) => expect(next).toBe("\uFEFF= Note\n\n* one\n* three"),
        },
      ],
    },
  ],
});
