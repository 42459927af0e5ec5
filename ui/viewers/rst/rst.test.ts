import { describe, expect, it } from "vitest";
import { convertRstToHtml, renderRstInline } from "./rst";

const dom = (source: string) => {
  const root = document.createElement("div");
  root.innerHTML = convertRstToHtml(source);
  return root;
};
const outline = (source: string) => [...dom(source).children].map((el) => `${el.tagName}:${el.textContent}`);

describe("convertRstToHtml", () => {
  it.each([
    ["title with overline and underline", "=====\nTitle\n=====\n\nText", ["H1:Title", "P:Text"]],
    ["section levels by underline", "One\n---\n\nTwo\n***\n\nThree\n^^^^^", ["H2:One", "H3:Two", "H4:Three"]],
    ["short underline is no title", "Long title\n---", ["P:Long title"]],
    ["transition renders nothing", "First\n\n----\n\nSecond", ["P:First", "P:Second"]],
    ["link target and comment are hidden", "Before\n\n.. _name: https://example.org\n\n..\n   hidden comment\n\nAfter", ["P:Before", "P:After"]],
    ["unknown directive is skipped", ".. toctree::\n   :maxdepth: 2\n\n   intro\n\nAfter", ["P:After"]],
    ["bullets with a continuation", "* one\n  more\n- two\n\n#. first\n2. second", ["UL:one moretwo", "OL:firstsecond"]],
    ["paragraph lines join with blanks", "a line\nnext <b>line", ["P:a line next <b>line"]],
    ["image and figure", ".. image:: pic.png\n   :alt: x\n\n.. figure:: f.png\n\n   Caption", ["DIV:[Image: pic.png]", "DIV:[Image: f.png]", "P:Caption"]],
  ])("%s", (_name, source, expected) => {
    expect(outline(source)).toEqual(expected);
  });

  it("shows a note with its text on the directive line and indented lines", () => {
    const note = dom(".. note:: First part\n\n   second part\n\n   third\n\nAfter").querySelector(".fmt-note");
    expect(note?.textContent).toBe("NOTE: First part second part third");
  });

  it("shows a code block without options and without three blanks of indent", () => {
    const root = dom(".. code-block:: python\n   :linenos:\n\n   def f():\n       return 1 < 2\n\nAfter");
    expect(root.querySelector(".fmt-source-language")?.textContent).toBe("python");
    expect(root.querySelector("pre")?.textContent).toBe("def f():\n    return 1 < 2");
  });

  it.each([
    ["+---+---+\n| A | B |\n+===+===+\n| 1 | 2 |\n+---+---+", [["TH:A", "TH:B"], ["TD:1", "TD:2"]]],
    ["+---+\n| A |\n+---+\n| 1 |\n+---+", [["TD:A"], ["TD:1"]]],
  ])("grid table %#", (source, rows) => {
    expect([...dom(source).querySelectorAll("tr")].map((row) => [...row.children].map((c) => `${c.tagName}:${c.textContent}`))).toEqual(rows);
  });
});

describe("renderRstInline", () => {
  it.each([
    ["**bold** and *it*", "<strong>bold</strong> and <em>it</em>"],
    ["``a *b* c``", "<code>a <em>b</em> c</code>"],
    ["see `the site <https://example.org/?a=1&b=2>`_ now", 'see <a href="https://example.org/?a=1&amp;b=2">the site </a> now'],
    ["`bad <javascript:alert(1)>`_", "bad "],
    ["`Ref`_ and :ref:`label` and `plain`", '<span class="fmt-reference">Ref</span> and <span class="fmt-ref">label</span> and `plain`'],
    ["1 <b> 2", "1 &lt;b&gt; 2"],
  ])("%j", (text, html) => {
    expect(renderRstInline(text)).toBe(html);
  });
});
