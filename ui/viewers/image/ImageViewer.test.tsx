import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../../i18n";
import { ImageViewer, imageStyle } from "./ImageViewer";

afterEach(cleanup);

const PNG = "data:image/png;base64,iVBORw0KGgo=";

function loadImage(img: HTMLImageElement, width: number, height: number) {
  Object.defineProperty(img, "naturalWidth", { value: width, configurable: true });
  Object.defineProperty(img, "naturalHeight", { value: height, configurable: true });
  fireEvent.load(img);
}

describe("ImageViewer", () => {
  it("shows the pixel size only once the image has loaded", () => {
    render(<ImageViewer src={PNG} fileName="photo.png" />);
    expect(screen.getByTestId("image-size").textContent).toBe("");
    loadImage(screen.getByAltText("photo.png") as HTMLImageElement, 800, 600);
    expect(screen.getByTestId("image-size").textContent).toBe("800 x 600px");
  });

  it("replaces itself by the error view when the image cannot be decoded", () => {
    render(<ImageViewer src="data:image/png;base64,bm90IGFuIGltYWdl" fileName="broken.png" />);
    fireEvent.error(screen.getByAltText("broken.png"));
    expect(screen.getByText("Failed to load image")).toBeTruthy();
    expect(screen.getByText("broken.png")).toBeTruthy();
    expect(screen.queryByRole("img")).toBeNull();
  });

  it("gives the next picture in the same viewer its own load, keeping zoom and background", () => {
    const { rerender } = render(<ImageViewer src={PNG} fileName="a.png" />);
    loadImage(screen.getByAltText("a.png") as HTMLImageElement, 800, 600);
    fireEvent.click(screen.getByTitle("Zoom in"));
    fireEvent.click(screen.getByTitle("Dark background"));
    rerender(<ImageViewer src="data:image/png;base64,AAAA" fileName="b.png" />);
    expect(screen.getByTestId("image-size").textContent).toBe("");
    fireEvent.error(screen.getByAltText("b.png"));
    expect(screen.getByText("Failed to load image")).toBeTruthy();
    rerender(<ImageViewer src={PNG} fileName="c.png" />);
    loadImage(screen.getByAltText("c.png") as HTMLImageElement, 16, 16);
    expect(screen.getByTestId("image-size").textContent).toBe("16 x 16px");
    expect(screen.getByTitle("Reset zoom").textContent).toBe("125%");
    expect(screen.getByTitle("Dark background").getAttribute("aria-pressed")).toBe("true");
  });

  it("zooms with the buttons and with Ctrl or Meta and the wheel, but scrolls with the plain wheel", () => {
    render(<ImageViewer src={PNG} fileName="photo.png" />);
    const reset = screen.getByTitle("Reset zoom");
    fireEvent.click(screen.getByTitle("Zoom in"));
    expect(reset.textContent).toBe("125%");
    const area = screen.getByAltText("photo.png").parentElement!;
    const plain = new WheelEvent("wheel", { deltaY: -100, cancelable: true, bubbles: true });
    area.dispatchEvent(plain);
    expect(plain.defaultPrevented).toBe(false);
    expect(reset.textContent).toBe("125%");
    const withCtrl = new WheelEvent("wheel", { deltaY: 100, ctrlKey: true, cancelable: true, bubbles: true });
    act(() => void area.dispatchEvent(withCtrl));
    expect(withCtrl.defaultPrevented).toBe(true);
    expect(reset.textContent).toBe("115%");
    act(() => void area.dispatchEvent(new WheelEvent("wheel", { deltaY: -1, metaKey: true, cancelable: true, bubbles: true })));
    expect(reset.textContent).toBe("125%");
    fireEvent.click(reset);
    expect(reset.textContent).toBe("100%");
  });

  it("switches the background and marks the chosen button", () => {
    render(<ImageViewer src={PNG} fileName="photo.png" />);
    const area = screen.getByAltText("photo.png").parentElement!;
    expect(area.style.backgroundImage).toContain("linear-gradient");
    fireEvent.click(screen.getByTitle("Dark background"));
    expect(area.style.backgroundImage).toBe("");
    expect(area.style.backgroundColor).toBe("rgb(26, 26, 46)");
    expect(screen.getByTitle("Dark background").getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByTitle("Checkerboard").getAttribute("aria-pressed")).toBe("false");
  });
});

describe("imageStyle", () => {
  it.each([
    [0.5, "100%", "auto"],
    [1, "100%", "auto"],
    [1.25, "none", "auto"],
    [2, "none", "auto"],
    [3, "none", "pixelated"],
  ])("at %f the size limit is %s and the rendering %s", (zoom, limit, rendering) => {
    const style = imageStyle(zoom);
    expect(style.maxWidth).toBe(limit);
    expect(style.maxHeight).toBe(limit);
    expect(style.imageRendering).toBe(rendering);
    expect(style.transform).toBe(`scale(${zoom})`);
  });
});
