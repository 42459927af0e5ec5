import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import "../../i18n";
import { HtmlViewer } from "./HtmlViewer";
import { buildFrameThemeStyle, injectFrameThemeStyle } from "./frameTheme";

afterEach(() => {
  cleanup();
  document.documentElement.removeAttribute("style");
});

const B = "<style>X</style>";

describe("injectFrameThemeStyle", () => {
  it.each([
    ["before the end of the head", "<html><head><title>t</title></head><body></body></html>", `<html><head><title>t</title>${B}</head><body></body></html>`],
    ["only before the first end of a head", "<head></head><head></head>", `<head>${B}</head><head></head>`],
    ["in a new head after an html tag with attributes", '<!doctype html><html lang="en" class="x"><body>a</body></html>', `<!doctype html><html lang="en" class="x"><head>${B}</head><body>a</body></html>`],
    ["in front of a fragment", "<p>hi</p>", `${B}<p>hi</p>`],
    ["in front of capitalised tags, which are not matched", "<!DOCTYPE html><HTML><HEAD></HEAD></HTML>", `${B}<!DOCTYPE html><HTML><HEAD></HEAD></HTML>`],
    ["in front when the html tag is never closed", "<html lang='en'", `${B}<html lang='en'`],
  ])("puts the block %s", (_, html, expected) => {
    expect(injectFrameThemeStyle(html, B)).toBe(expected);
  });

  it("leaves the document alone without a block", () => {
    expect(injectFrameThemeStyle("<p>x</p>", "")).toBe("<p>x</p>");
  });
});

describe("buildFrameThemeStyle", () => {
  const setColours = (colours: Record<string, string>) => {
    for (const [name, value] of Object.entries(colours)) document.documentElement.style.setProperty(name, value);
  };

  it("writes the scroll bar and background rules from the page's colours", () => {
    setColours({ "--theme-scrollbar-track": " #111 ", "--theme-scrollbar-thumb": "#222", "--theme-bg-primary": "#333" });
    expect(buildFrameThemeStyle()).toBe(
      "<style>html{background-color:#333}::-webkit-scrollbar{width:8px;height:8px}::-webkit-scrollbar-track{background:#111}" +
        "::-webkit-scrollbar-thumb{background:#222;border-radius:9999px}::-webkit-scrollbar-thumb:hover{background:#222}" +
        "html{scrollbar-color:#222 #111}</style>",
    );
  });

  it("is empty without scroll bar colours and falls back to white", () => {
    expect(buildFrameThemeStyle()).toBe("");
    setColours({ "--theme-scrollbar-track": "#111", "--theme-scrollbar-thumb": "#222", "--theme-scrollbar-thumb-hover": "#444" });
    expect(buildFrameThemeStyle()).toContain("html{background-color:#fff}");
    expect(buildFrameThemeStyle()).toContain("thumb:hover{background:#444}");
  });
});

describe("HtmlViewer", () => {
  const frame = (container: HTMLElement) => container.querySelector("iframe")!;

  it("frames the page inline under a sandbox that never grants same-origin access", () => {
    const { container, getByLabelText } = render(<HtmlViewer content="<p>hi</p>" fileName="page.html" />);
    expect(frame(container).getAttribute("sandbox")).toBe("");
    expect(frame(container).getAttribute("srcdoc")).toBe("<p>hi</p>");
    expect(frame(container).getAttribute("src")).toBeNull();
    expect(frame(container).title).toBe("page.html");
    const before = frame(container);
    fireEvent.click(getByLabelText("Allow scripts"));
    expect(frame(container).getAttribute("sandbox")).toBe("allow-scripts");
    expect(frame(container)).not.toBe(before);
  });

  it("opens in split view and keeps the checkbox across views", () => {
    const { container, getByText, getByLabelText } = render(<HtmlViewer content="<b>x</b>" fileName="a.html" defaultAllowScripts />);
    expect(container.querySelector(".code-viewer")).not.toBeNull();
    expect(frame(container).getAttribute("sandbox")).toBe("allow-scripts");
    fireEvent.click(getByText("Code"));
    expect(frame(container)).toBeNull();
    fireEvent.click(getByText("Preview"));
    expect(container.querySelector(".code-viewer")).toBeNull();
    expect((getByLabelText("Allow scripts") as HTMLInputElement).checked).toBe(true);
  });

  it("shows only the frame in the preview pane, with the panel's permission", () => {
    const { container, rerender } = render(<HtmlViewer content="<p/>" fileName="a.html" previewOnly allowScripts={false} defaultAllowScripts />);
    expect(container.querySelector(".viewer-bar, input")).toBeNull();
    expect(frame(container).getAttribute("sandbox")).toBe("");
    rerender(<HtmlViewer content="<p/>" fileName="a.html" previewOnly allowScripts />);
    expect(frame(container).getAttribute("sandbox")).toBe("allow-scripts");
  });
});
