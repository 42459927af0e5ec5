import { expect } from "vitest";
import "../../i18n";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import { RstViewer } from "./RstViewer";
import { convertRstToHtml } from "./rst";

const SPHINX = [
  "=============",
  " Sphinx Guide",
  "=============",
  "",
  ".. meta::",
  "   :description: How the docs are built",
  "",
  "Overview",
  "--------",
  "",
  "The build reads ``conf.py`` first. See `the index <index.rst>`_.",
  "",
  ".. note:: Run ``make html`` from the docs folder.",
  "",
  ".. code-block:: python",
  "   :linenos:",
  "",
  "   project = 'demo'",
  "   release = '1.0'",
  "",
  "+--------+---------+",
  "| Key    | Value   |",
  "+========+=========+",
  "| theme  | alabaster |",
  "+--------+---------+",
  "",
  "..",
  "   A comment block that is not shown.",
  "",
  ".. _target:",
  "",
].join("\n");

const sourceField = (root: HTMLElement) => root.querySelector<HTMLTextAreaElement>('textarea[aria-label="source"]')!;

describeRoundTrip({
  name: "reStructuredText",
  render: (props) => <RstViewer {...props} previewOnly />,
  leaves: ["blur", "enter", "escape"],
  cases: [
    {
      name: "a Sphinx page with directives, a code block, a grid table and comments",
      fileName: "guide.rst",
      text: SPHINX,
      edits: [
        {
          name: "a value in the code block",
          apply: (root) => typeInto(sourceField(root), SPHINX.replace("release = '1.0'", "release = '1.1'")),
          within: "'1.0'",
          check: (next) => expect(convertRstToHtml(next)).toContain("release = '1.1'"),
        },
      ],
    },
    {
      name: "the same page with CR LF line ends",
      fileName: "guide-crlf.rst",
      text: SPHINX.replace(/\n/g, "\r\n"),
      edits: [
        {
          name: "a section title and its underline",
          apply: (root) => typeInto(sourceField(root), SPHINX.replace("Overview\n--------", "Overview of it\n--------------")),
          within: "Overview\r\n--------",
          check: (next) => {
            expect(next).toContain("Overview of it\r\n--------------\r\n");
            expect(next.replace(/\r\n/g, "")).not.toContain("\n");
          },
        },
      ],
    },
  ],
});
