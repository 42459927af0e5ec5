import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import "../../i18n";
import { DRAW_LIMIT_CHARS, SvgViewer } from "./SvgViewer";
import { buildSvgFrameDocument, getSvgDimensions, zoomIn, zoomOut } from "./svgDocument";

afterEach(cleanup);

describe("getSvgDimensions", () => {
  it.each([
    ['<svg viewBox="0 0 24 24">', "24 x 24"],
    ["<svg viewBox='0,0,100,50'>", "100 x 50"],
    ['<svg viewBox="0 0 10" width="30" height="40">', "30 x 40"],
    ['<svg viewBox=" 0 0 10 10" width="30" height="40">', "30 x 40"],
    ['<svg width="100%" height="12.5">', "100 x 12"],
    ['<svg><path stroke-width="3"/><rect height="9"/>', "3 x 9"],
    ['<svg width="10">', null],
    ["<svg>", null],
  ])("%s gives %s", (svg, label) => {
    expect(getSvgDimensions(svg)).toBe(label);
  });
});

describe("zoom", () => {
  it("steps down to 0.1 and up to 5", () => {
    let zoom = 1;
    for (let step = 0; step < 4; step += 1) zoom = zoomOut(zoom);
    expect(zoom).toBe(0.1);
    expect(zoomOut(zoom)).toBe(0.1);
    expect(zoomIn(4.9)).toBe(5);
    expect(zoomIn(5)).toBe(5);
  });
});

describe("SvgViewer", () => {
  const SVG = '<?xml version="1.0"?><svg viewBox="0 0 24 24"><script>parent.hacked=1</script><circle r="5"/></svg>';

  it("frames the drawing inline under a sandbox that grants nothing", () => {
    const { container } = render(<SvgViewer content={SVG} fileName="icon.svg" />);
    const frame = container.querySelector("iframe")!;
    expect(frame.getAttribute("sandbox")).toBe("");
    expect(frame.getAttribute("srcdoc")).toBe(buildSvgFrameDocument(SVG));
    expect(frame.getAttribute("srcdoc")).toMatch(/^<!DOCTYPE html><html><head><style>body\{margin:0;/);
    // The markup never reaches the interface page itself.
    expect(container.querySelector("svg script, circle")).toBeNull();
    expect(container.querySelector(".svg-size")?.textContent).toBe("(24 x 24)");
  });

  it("hides background and zoom in code view and brings them back unchanged", () => {
    const { container, getByText, getByTitle } = render(<SvgViewer content={SVG} fileName="icon.svg" />);
    fireEvent.click(getByText("+"));
    fireEvent.click(getByTitle("Dark background"));
    expect(container.querySelector(".svg-zoom")?.textContent).toBe("125%");
    fireEvent.click(getByText("Code"));
    expect(container.querySelector(".svg-zoom")).toBeNull();
    expect(container.querySelector(".code-viewer")).not.toBeNull();
    fireEvent.click(getByText("Split view"));
    expect(container.querySelector(".svg-zoom")?.textContent).toBe("125%");
    expect(container.querySelector<HTMLElement>(".svg-area")?.style.backgroundColor).toBe("rgb(26, 26, 46)");
    fireEvent.click(getByText("1:1"));
    expect(container.querySelector(".svg-zoom")?.textContent).toBe("100%");
  });

  it("shows only the drawing in the preview pane", () => {
    const { container } = render(<SvgViewer content={SVG} fileName="icon.svg" previewOnly />);
    expect(container.querySelector(".viewer-bar, button")).toBeNull();
    expect(container.querySelector("iframe")).not.toBeNull();
  });
});

describe("a drawing too large to draw", () => {
  const shapes = '<rect width="9" height="9" fill="#abc"/>\n'.repeat(Math.ceil(DRAW_LIMIT_CHARS / 40));
  const huge = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 800 500">${shapes}</svg>`;

  it("shows its message in place of the frame, in the full view and in the preview pane", () => {
    for (const previewOnly of [false, true]) {
      const { container, unmount } = render(<SvgViewer content={huge} fileName="map.svg" previewOnly={previewOnly} />);
      expect(container.querySelector("iframe")).toBeNull();
      expect(container.querySelector(".svg-too-large")?.textContent).toMatch(/^This drawing is too large to draw here \(4\.1 MB\)\. The code view shows its source\.$/);
      if (!previewOnly) expect(container.querySelector(".svg-size")?.textContent).toBe("(800 x 500)");
      unmount();
    }
  });

  it("draws a drawing just under the limit", () => {
    const { container } = render(<SvgViewer content={huge.slice(0, DRAW_LIMIT_CHARS - 6) + "</svg>"} fileName="map.svg" />);
    expect(container.querySelector("iframe.svg-frame")).not.toBeNull();
    expect(container.querySelector(".svg-too-large")).toBeNull();
  });
});
