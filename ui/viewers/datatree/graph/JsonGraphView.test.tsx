import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../../../i18n";
import { parseDocument, JSON_FORMAT } from "../formats";
import { JsonGraphView } from "./JsonGraphView";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const data = parseDocument(JSON_FORMAT, JSON.stringify({ cfg: { list: [1, 2], empty: {} }, password: "hunter22" })).data;
const box = (key: string) =>
  [...document.querySelectorAll<HTMLElement>(".json-graph-box")].find((element) => element.querySelector(".json-graph-header span.font-bold")?.textContent === key)!;
const zoomText = () => document.querySelector(".json-graph-zoom")!.textContent;
const content = () => document.querySelector<HTMLElement>(".json-graph-content")!;

function sizeView(width: number, height: number) {
  const view = document.querySelector<HTMLElement>(".json-graph-view")!;
  Object.defineProperty(view, "clientWidth", { value: width, configurable: true });
  Object.defineProperty(view, "clientHeight", { value: height, configurable: true });
}

describe("JsonGraphView", () => {
  it("shows values in full without the mask flag, and every box at once", () => {
    render(<JsonGraphView data={data} />);
    expect(document.querySelectorAll(".json-graph-box")).toHaveLength(4);
    expect(box("root").textContent).toContain('"hunter22"');
    expect(document.querySelectorAll(".json-graph-content path")).toHaveLength(3);
  });

  it("folds a box from its header and offers nothing on a box without rows", () => {
    render(<JsonGraphView data={data} />);
    fireEvent.click(box("cfg").querySelector(".json-graph-header")!);
    expect(box("cfg").style.height).toBe("30px");
    expect(box("cfg").querySelectorAll(".json-graph-row")).toHaveLength(0);
    expect(box("list")).toBeTruthy();
    expect(box("empty").querySelector(".json-graph-header")!.textContent).not.toMatch(/[▶▼]/);
    fireEvent.click(box("empty").querySelector(".json-graph-header")!);
    expect(box("empty").style.height).toBe("34px");
  });

  it("collapses all boxes, leaving every child visible with edges from the headers", () => {
    render(<JsonGraphView data={data} />);
    fireEvent.click(screen.getByTitle("Collapse all"));
    for (const key of ["root", "cfg", "list"]) expect(box(key).style.height).toBe("30px");
    const starts = [...document.querySelectorAll(".json-graph-content path")].map((path) => Number(path.getAttribute("d")!.split(" ")[2]));
    expect(starts.every((y) => y === 55)).toBe(true);
    fireEvent.click(screen.getByTitle("Expand all"));
    expect(box("cfg").style.height).not.toBe("30px");
  });

  it("zooms with the buttons and the wheel within its range", () => {
    render(<JsonGraphView data={data} />);
    expect(zoomText()).toBe("100%");
    fireEvent.wheel(document.querySelector(".json-graph-view")!, { deltaY: -100 });
    expect(zoomText()).toBe("108%");
    for (let press = 0; press < 20; press += 1) fireEvent.click(screen.getByText("+"));
    expect(zoomText()).toBe("250%");
    for (let press = 0; press < 30; press += 1) fireEvent.click(screen.getByText("\u2212"));
    expect(zoomText()).toBe("15%");
  });

  it("fits itself shortly after it is shown, and lifts a tiny fitted zoom into range on the next step", () => {
    vi.useFakeTimers();
    render(<JsonGraphView data={data} />);
    sizeView(40, 40);
    act(() => vi.advanceTimersByTime(50));
    const fitted = Number(zoomText()!.replace("%", ""));
    expect(fitted).toBeLessThan(15);
    fireEvent.wheel(document.querySelector(".json-graph-view")!, { deltaY: -1 });
    expect(zoomText()).toBe("15%");
  });

  it("pans by dragging, except from a box header", () => {
    render(<JsonGraphView data={data} />);
    const view = document.querySelector(".json-graph-view")!;
    fireEvent.mouseDown(box("cfg").querySelector(".json-graph-header")!, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.mouseMove(view, { clientX: 60, clientY: 40 });
    expect(content().style.transform).toBe("translate(0px, 0px) scale(1)");
    fireEvent.mouseUp(view);
    fireEvent.mouseDown(view, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.mouseMove(view, { clientX: 60, clientY: 40 });
    expect(content().style.transform).toBe("translate(50px, 30px) scale(1)");
    fireEvent.mouseLeave(view);
    fireEvent.mouseMove(view, { clientX: 100, clientY: 100 });
    expect(content().style.transform).toBe("translate(50px, 30px) scale(1)");
  });

  it("focuses a nested box from its row and rings it for 1.2 seconds", () => {
    vi.useFakeTimers();
    render(<JsonGraphView data={data} />);
    sizeView(100000, 100000);
    const row = [...box("cfg").querySelectorAll<HTMLElement>(".json-graph-row")].find((element) => element.textContent?.startsWith("list"))!;
    fireEvent.click(row);
    expect(zoomText()).toBe("135%");
    expect(box("list").dataset.highlighted).toBe("true");
    act(() => vi.advanceTimersByTime(1200));
    expect(box("list").dataset.highlighted).toBeUndefined();
  });

  it("starts afresh for new data", () => {
    const { rerender } = render(<JsonGraphView data={data} />);
    fireEvent.click(screen.getByTitle("Collapse all"));
    fireEvent.click(screen.getByText("+"));
    rerender(<JsonGraphView data={parseDocument(JSON_FORMAT, '{"other":{"x":1}}').data} />);
    expect(zoomText()).toBe("100%");
    expect(box("other").style.height).not.toBe("30px");
  });
});
