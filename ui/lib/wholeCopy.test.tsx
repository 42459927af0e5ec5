import { afterEach, describe, expect, it } from "vitest";
import { useRef } from "react";
import { cleanup, render } from "@testing-library/react";
import { clampToContent, markupClip, markupText, parseMarkup, textClip, useWholeCopy } from "./wholeCopy";
import type { Clip } from "./wholeCopy";

afterEach(cleanup);

describe("markupText", () => {
  it.each([
    ["paragraphs apart by a blank line, white space collapsed", "<p>One\n  two</p>\n<p> Three </p>", "One two\n\nThree"],
    ["headings and lists", "<h1>Title</h1><ul><li>a</li><li>b <em>c</em></li></ul><p>end</p>", "Title\n\na\nb c\n\nend"],
    ["a nested list on the next line", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "a\nb\nc"],
    ["preformatted text kept as it is", "<p>x</p><pre><code>  if (a)\n    b();\n</code></pre><p>y</p>", "x\n\n  if (a)\n    b();\n\n\ny"],
    ["table cells apart by tabs, rows by lines", "<table><thead><tr><th>A</th><th>B</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>", "A\tB\n1\t2"],
    ["line breaks", "<p>a<br>b</p>", "a\nb"],
    ["a formula's hidden twin left out", '<p>so <span class="katex"><span class="katex-mathml"><math><annotation>x^2</annotation></math></span><span class="katex-html" aria-hidden="true">x2</span></span> holds</p>', "so x2 holds"],
    ["scripts, styles, hidden and unselectable elements left out", '<p>a<style>p{}</style><span hidden>no</span><span class="select-none">12</span><span style="user-select: none">••</span></p><script>1</script><p>b</p>', "a\n\nb"],
    ["inline elements keep their spaces", "<p><strong>bold</strong> and <a href=\"#\">link</a></p>", "bold and link"],
    ["empty markup", "", ""],
  ])("%s", (_name, markup, text) => {
    expect(markupText(parseMarkup(markup))).toBe(text);
  });
});

describe("markupClip", () => {
  it("keeps a formula's MathML and a code block's text, not their glyph boxes and colour spans", () => {
    const markup =
      '<p>so <span class="katex"><span class="katex-mathml"><math><mi>x</mi></math></span><span class="katex-html" aria-hidden="true"><span class="mord">x</span></span></span></p>' +
      '<pre><code class="hljs"><span class="hljs-keyword">let</span> a = <span class="hljs-number">1</span>;\n</code></pre>';
    const clip = markupClip(markup);
    expect(clip.text).toBe("so x\n\nlet a = 1;\n");
    expect(clip.html).toBe('<p>so <span class="katex"><span class="katex-mathml"><math><mi>x</mi></math></span></span></p><pre><code class="hljs">let a = 1;\n</code></pre>');
  });
});

describe("textClip", () => {
  it("keeps the text exactly and escapes its markup", () => {
    const clip = textClip('a < b && "c"\r\n\tend');
    expect(clip.text).toBe('a < b && "c"\r\n\tend');
    expect(clip.html).toBe("<pre>a &lt; b &amp;&amp; &quot;c&quot;\r\n\tend</pre>");
  });
});

describe("clampToContent", () => {
  it("takes the part within the content and says when it is all of it", () => {
    document.body.innerHTML = '<p id="before">head</p><div id="content"><p id="a">alpha</p><p id="b">beta</p></div><p id="after">tail</p>';
    const content = document.getElementById("content")!;
    const range = document.createRange();
    range.setStart(document.getElementById("before")!.firstChild!, 1);
    range.setEnd(document.getElementById("after")!.firstChild!, 2);
    expect(clampToContent(range, content)?.whole).toBe(true);
    range.setEnd(document.getElementById("b")!.firstChild!, 2);
    const part = clampToContent(range, content)!;
    expect(part.whole).toBe(false);
    expect(part.range.toString()).toBe("alphabe");
    range.setStart(document.getElementById("before")!.firstChild!, 0);
    range.setEnd(document.getElementById("before")!.firstChild!, 4);
    expect(clampToContent(range, content)).toBeNull();
  });
});

function View({ clip, inner }: { clip: (range: Range, whole: boolean) => Clip | null; inner?: (range: Range, whole: boolean) => Clip | null }) {
  const root = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  useWholeCopy(root, { content: () => content.current, clip });
  return (
    <div ref={root}>
      <div data-testid="chrome">Header</div>
      <div ref={content} data-testid={inner ? "outer-content" : "content"}>
        <p>first</p>
        {inner ? <View clip={inner} /> : <p>second</p>}
      </div>
    </div>
  );
}

function copyEvent(): { event: Event; data: Map<string, string> } {
  const data = new Map<string, string>();
  const event = new Event("copy", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", { value: { setData: (type: string, value: string) => data.set(type, value) } });
  return { event, data };
}

describe("useWholeCopy", () => {
  it("selects the view's content on Ctrl+A and copies the whole from the view", () => {
    const calls: boolean[] = [];
    const { getByTestId, getByText } = render(<View clip={(_range, whole) => (calls.push(whole), { text: "WHOLE", html: "<p>WHOLE</p>" })} />);
    const selection = window.getSelection()!;
    selection.collapse(getByText("first").firstChild!, 1);
    const key = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(key);
    expect(key.defaultPrevented).toBe(true);
    expect(selection.toString()).toBe(getByTestId("content").textContent);
    expect(getByTestId("chrome").textContent).toBe("Header");
    const { event, data } = copyEvent();
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(calls).toEqual([true]);
    expect(data.get("text/plain")).toBe("WHOLE");
    expect(data.get("text/html")).toBe("<p>WHOLE</p>");
  });

  it("leaves a view within another to the outer one", () => {
    const { getByTestId } = render(<View clip={() => ({ text: "OUTER", html: "" })} inner={() => ({ text: "INNER", html: "" })} />);
    const selection = window.getSelection()!;
    selection.collapse(getByTestId("content").querySelector("p")!.firstChild!, 1);
    document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true }));
    expect(selection.toString()).toBe(getByTestId("outer-content").textContent);
    const { event, data } = copyEvent();
    document.body.dispatchEvent(event);
    expect(data.get("text/plain")).toBe("OUTER");
  });

  it("leaves select-all and copy alone elsewhere, in a field, and when the view has nothing to add", () => {
    const { getByText } = render(
      <>
        <p>outside</p>
        <input data-testid="field" />
        <View clip={() => null} />
      </>,
    );
    const selection = window.getSelection()!;
    selection.collapse(getByText("outside").firstChild!, 1);
    const key = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(key);
    expect(key.defaultPrevented).toBe(false);

    const field = document.querySelector("input")!;
    field.focus();
    selection.collapse(getByText("first").firstChild!, 1);
    const inField = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    field.dispatchEvent(inField);
    expect(inField.defaultPrevented).toBe(false);
    field.blur();

    selection.selectAllChildren(getByText("second").parentElement!);
    const { event, data } = copyEvent();
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(data.size).toBe(0);
  });
});
