import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, render } from "@testing-library/react";

vi.mock("../../lib/shell", () => ({ openExternal: () => Promise.resolve() }));

import { MarkdownViewer } from "./MarkdownViewer";

afterEach(cleanup);

describe("ids in a document", () => {
  it("drops raw HTML ids that name the page's own elements and keeps the pipeline's", () => {
    const own = document.createElement("div");
    own.id = "sidebar-panel";
    document.body.append(own);
    const { container } = render(
      <MarkdownViewer
        content={[
          '<div id="zunta-print-content">a</div>',
          '<span id="root">b</span> <span id="sidebar-panel">c</span> <span id="mine">d</span>',
          "# Heading {#root}",
          '<p data-zunta-own-id="">forged <span id="zunta-print-content">mark</span></p>',
          "## Plain",
          "Note[^1].",
          "[^1]: Foot.",
        ].join("\n\n")}
      />,
    );
    const ids = [...container.querySelectorAll("[id]")].map((element) => element.id);
    expect(ids).toEqual(["mine", "root", "plain", "user-content-fnref-1", "footnote-label", "user-content-fn-1"]);
    expect(container.textContent).toContain("a");
    own.remove();
  });

  it("keeps inline styles of raw HTML", () => {
    const { container } = render(<MarkdownViewer content={'<div style="position: fixed; top: 0">layer</div>'} />);
    expect(container.querySelector<HTMLElement>(".md-slice div")?.style.position).toBe("fixed");
  });
});
