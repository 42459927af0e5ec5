import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import "../../i18n";
import { NfoViewer } from "./NfoViewer";

afterEach(cleanup);

describe("NfoViewer", () => {
  it("shows a film description as a tree with a raw view", () => {
    const xml = '<?xml version="1.0"?><movie><title>Heat</title><actor>A</actor><actor>B</actor></movie>';
    const { container, getByText } = render(<NfoViewer content={xml} fileName="film.nfo" />);
    expect(container.querySelector(".nfo-viewer .viewer-tag")?.textContent).toBe("NFO / XML");
    expect(container.textContent).toContain("movie");
    expect(container.querySelector(".nfo-text")).toBeNull();
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".code-viewer")?.textContent).toContain("<title>Heat</title>");
  });

  it("shows text art unwrapped under the code page notice, and plain text wrapped without it", () => {
    const art = `${"█▓▒░".repeat(10)}\n  release  \n`;
    const { container, rerender } = render(<NfoViewer content={art} fileName="group.nfo" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("NFO / ASCII-Art");
    expect(container.querySelector(".nfo-notice")?.textContent).toContain("CP437");
    expect(container.querySelector(".nfo-text")?.textContent).toBe(art);
    expect(container.querySelector(".nfo-text")?.classList.contains("whitespace-pre")).toBe(true);
    expect(container.querySelector(".view-switch")).toBeNull();
    rerender(<NfoViewer content="Plain release notes." fileName="group.nfo" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("NFO");
    expect(container.querySelector(".nfo-notice")).toBeNull();
    expect(container.querySelector(".nfo-text")?.classList.contains("whitespace-pre-wrap")).toBe(true);
  });

  it("leaves the structured view empty for unreadable XML while the raw view shows the text", () => {
    const { container, getByText } = render(<NfoViewer content="= = = = = = = broken" fileName="x.nfo" />);
    expect(container.querySelector(".nfo-viewer")?.textContent).not.toContain("broken");
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".code-viewer")?.textContent).toContain("= = = = = = = broken");
  });

  it("shows only the body in the preview pane", () => {
    const { container } = render(<NfoViewer content="<movie><title>X</title></movie>" fileName="x.nfo" previewOnly />);
    expect(container.querySelector(".viewer-bar")).toBeNull();
    expect(container.textContent).toContain("movie");
  });
});
