import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, waitFor } from "@testing-library/react";

const openExternal = vi.fn((_url: string) => Promise.resolve());
const openLinkedFile = vi.fn((_path: string) => Promise.resolve());
vi.mock("../../lib/shell", () => ({ openExternal: (url: string) => openExternal(url) }));

import { MarkdownViewer } from "./MarkdownViewer";
import { ViewerFileActionsContext, type ViewerFileActions } from "../../formats/viewerContract";
import { useSettingsStore } from "../../stores/settingsStore";

beforeEach(() => {
  openExternal.mockClear();
  openLinkedFile.mockClear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// Linked files open through the panel's file actions, as in a window.
const FILES: ViewerFileActions = { openLinkedFile: (path) => openLinkedFile(path), shownFilePath: () => undefined };

function view(content: string, currentFilePath = "/home/u/docs/readme.md") {
  return render(
    <ViewerFileActionsContext.Provider value={FILES}>
      <MarkdownViewer content={content} currentFilePath={currentFilePath} />
    </ViewerFileActionsContext.Provider>,
  ).container;
}

describe("MarkdownViewer", () => {
  it("styles its root from the settings and shows front matter first", () => {
    useSettingsStore.setState({ fontSize: 18, lineHeight: 1.5, fontFamilyDocument: "Doc Font" });
    const root = view("---\ntags: [a, 'b', '']\ncount: 0x10\ndraft: false\n---\n# Title").firstElementChild as HTMLElement;
    expect(root.className).toBe("markdown-preview");
    expect(root.style.fontSize).toBe("18px");
    expect(root.style.fontFamily).toBe('"Doc Font"');
    expect(root.firstElementChild?.className).toBe("mdc-frontmatter");
    expect([...root.querySelectorAll(".mdc-frontmatter-tag")].map((e) => e.textContent)).toEqual(["a", "b"]);
    expect(root.textContent).toContain("16");
    expect(root.querySelector(".mdc-frontmatter-bool--false")?.textContent).toBe("false");
  });

  it("renders an unclosed front matter line as a rule", () => {
    const root = view("---\n\ntext");
    expect(root.querySelector(".mdc-frontmatter")).toBeNull();
    expect(root.querySelector("hr")).not.toBeNull();
  });

  it("sends web links to the system browser and never navigates", () => {
    const root = view("[site](https://example.org/a)");
    const link = root.querySelector("a")!;
    const event = new MouseEvent("click", { bubbles: true, cancelable: true });
    link.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(openExternal).toHaveBeenCalledWith("https://example.org/a");
    expect(openLinkedFile).not.toHaveBeenCalled();
  });

  it("opens linked files relative to the document and scrolls to their anchor afterwards", async () => {
    vi.useFakeTimers();
    const target = document.createElement("div");
    target.id = "setup";
    target.scrollIntoView = vi.fn();
    document.body.appendChild(target);
    const root = view("[other](other.md#setup) [up](../a.md) [mail](mailto:x@y.z) [notes](<notas de reunión.md>)");
    const [other, up, mail, notes] = [...root.querySelectorAll("a")];
    await act(async () => {
      fireEvent.click(other);
    });
    expect(openLinkedFile).toHaveBeenLastCalledWith("/home/u/docs/other.md");
    expect(target.scrollIntoView).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(100);
    });
    expect(target.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth" });
    fireEvent.click(up);
    expect(openLinkedFile).toHaveBeenLastCalledWith("/home/u/a.md");
    fireEvent.click(mail);
    expect(openExternal).toHaveBeenLastCalledWith("mailto:x@y.z");
    expect(openLinkedFile).toHaveBeenCalledTimes(2);
    // The renderer hands the address over percent-encoded; the file keeps its own name.
    fireEvent.click(notes);
    expect(openLinkedFile).toHaveBeenLastCalledWith("/home/u/docs/notas de reunión.md");
    target.remove();
  });

  it("scrolls in-page anchors and ignores unsafe or empty addresses", () => {
    const root = view("# Intro\n\n## Reunión\n\n[go](#intro) [bad](javascript:alert(1)) [es](#reunión)");
    const [heading, accented] = [...root.querySelectorAll("h1, h2")] as HTMLElement[];
    heading.scrollIntoView = vi.fn();
    accented.scrollIntoView = vi.fn();
    const links = [...document.querySelectorAll("a")];
    fireEvent.click(links[0]);
    expect(heading.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth" });
    fireEvent.click(links[2]);
    expect(accented.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth" });
    fireEvent.click(links[1]);
    expect(openExternal).not.toHaveBeenCalled();
    expect(openLinkedFile).not.toHaveBeenCalled();
  });

  it("scrolls to an anchor named by the link where no element has its id, an id first", () => {
    const root = view('# <a name="s-intro"></a>Intro\n\n<a name="both"></a>\n\n## Both {#both}\n\n[go](#s-intro) [both](#both)');
    const [named, both] = [root.querySelector('a[name="s-intro"]'), root.querySelector("#both")] as HTMLElement[];
    named.scrollIntoView = vi.fn();
    both.scrollIntoView = vi.fn();
    const links = [...root.querySelectorAll("a[href]")];
    fireEvent.click(links[0]);
    expect(named.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth" });
    fireEvent.click(links[1]);
    expect(both.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth" });
  });

  it("does nothing for file links without a document path", () => {
    const root = render(<MarkdownViewer content="[x](x.md)" />).container;
    fireEvent.click(root.querySelector("a")!);
    expect(openLinkedFile).not.toHaveBeenCalled();
  });

  it("lays task items out as checkbox and body", () => {
    const item = view("- [x] done\n- plain").querySelector("li.md-task-item")!;
    expect(item.firstElementChild?.tagName).toBe("INPUT");
    expect(item.firstElementChild?.className).toBe("md-checkbox");
    expect(item.querySelector(".md-task-body")?.textContent?.trim()).toBe("done");
  });

  it("hands diagram blocks to the diagram component instead of a code block", () => {
    const root = view("```mermaid\ngraph TD; A-->B;\n```\n\n```js\nx\n```");
    expect(root.querySelectorAll("pre").length).toBe(1);
    expect(root.querySelector(".mermaid-container, .mermaid-error")).not.toBeNull();
  });

  it("keeps the nodes of unchanged blocks while the text is edited, diagrams mounted", async () => {
    const text = (middle: string) => `# Notes\n\n\`\`\`mermaid\ngraph TD; A-->B;\n\`\`\`\n\n${middle}\n\n![pic](https://example.org/p.png)\n\nLast words.`;
    const { container, rerender } = render(<MarkdownViewer content={text("First middle.")} currentFilePath="/home/u/docs/readme.md" />);
    const diagram = await waitFor(() => {
      const drawn = container.querySelector(".md-diagram > *");
      expect(drawn).not.toBeNull();
      return drawn!;
    });
    const [heading, picture, last] = [container.querySelector("h1"), container.querySelector("img"), [...container.querySelectorAll("p")].at(-1)];
    rerender(<MarkdownViewer content={text("Second *middle*.")} currentFilePath="/home/u/docs/readme.md" />);
    await waitFor(() => expect(container.querySelector("em")?.textContent).toBe("middle"));
    expect(container.textContent).not.toContain("First middle.");
    expect(container.querySelector("h1")).toBe(heading);
    expect(container.querySelector("img")).toBe(picture);
    expect([...container.querySelectorAll("p")].at(-1)).toBe(last);
    expect(container.querySelector(".md-diagram > *")).toBe(diagram);
    // A block that goes takes its diagram with it.
    rerender(<MarkdownViewer content="Only text." currentFilePath="/home/u/docs/readme.md" />);
    await waitFor(() => expect(container.textContent).toBe("Only text."));
    expect(container.querySelector(".md-diagram, .mermaid-container, .mermaid-error")).toBeNull();
  });

  it("paints the beginning of a long document first, then all of it", async () => {
    const long = `# Start\n\n${"Some paragraph text.\n\n".repeat(2400)}# End`;
    const root = view(long);
    expect([...root.querySelectorAll("h1")].map((h) => h.id)).toEqual(["start"]);
    await waitFor(() => expect([...root.querySelectorAll("h1")].map((h) => h.id)).toEqual(["start", "end"]), { timeout: 60000 });
  }, 90000);
});

describe("a long document", () => {
  it("paints its leading blocks marked busy, then the whole text", async () => {
    const sections = Array.from({ length: 60 }, (_, n) => `## Section ${n}\n\n${"Words to fill the section. ".repeat(12)}\n`);
    const { container } = render(<MarkdownViewer content={`# Long\n\n${sections.join("\n")}`} />);
    const preview = container.querySelector<HTMLElement>(".markdown-preview")!;
    expect(preview.getAttribute("aria-busy")).toBe("true");
    const first = preview.querySelectorAll("h2").length;
    expect(first).toBeGreaterThan(0);
    expect(first).toBeLessThan(60);
    // The rest comes in slices between frames; a loaded machine takes its time.
    await waitFor(() => expect(container.querySelector(".markdown-preview")!.querySelectorAll("h2").length).toBe(60), { timeout: 60000 });
    expect(container.querySelector(".markdown-preview")!.hasAttribute("aria-busy")).toBe(false);
  }, 90000);
});
