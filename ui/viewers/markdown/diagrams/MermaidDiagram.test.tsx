import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";

const openExternal = vi.fn((_url: string) => Promise.resolve());
vi.mock("../../../lib/shell", () => ({ openExternal: (url: string) => openExternal(url) }));
const renderMermaid = vi.fn();
vi.mock("./mermaidRender", async (original) => ({
  ...(await original<typeof import("./mermaidRender")>()),
  renderMermaid: (...args: unknown[]) => renderMermaid(...args),
}));

import { MermaidDiagram } from "./MermaidDiagram";
import { cleanupRender, createScratchContainer, nextRenderId } from "./mermaidRender";

const SVG =
  '<svg viewBox="0 0 100 50" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">' +
  '<a xlink:href="https://example.org/x"><text>web</text></a><a xlink:href="javascript:bad()"><text>bad</text></a>' +
  '<g onclick="bad()"><rect width="10" height="10"/></g></svg>';

beforeEach(() => {
  openExternal.mockClear();
  renderMermaid.mockReset();
});
afterEach(cleanup);

function mount(code = "graph TD; A-->B;") {
  const { container } = render(
    <div className="themed-content">
      <MermaidDiagram code={code} />
    </div>,
  );
  return container.querySelector<HTMLElement>(".themed-content")!;
}

describe("MermaidDiagram", () => {
  it("inserts the cleaned, padded drawing and sends its web links to the system browser", async () => {
    renderMermaid.mockResolvedValue(SVG);
    const host = mount();
    await act(async () => {});
    const inline = host.querySelector(".mermaid-inline")!;
    expect(inline.innerHTML).toContain('viewBox="-10 -10 120 70"');
    expect(inline.innerHTML).not.toMatch(/javascript:|onclick/);
    fireEvent.click(screen.getByText("web"));
    expect(openExternal).toHaveBeenCalledWith("https://example.org/x");
    expect(host.querySelector(".mermaid-expanded-overlay")).toBeNull();
    fireEvent.click(screen.getByText("bad"));
    expect(openExternal).toHaveBeenCalledTimes(1);
  });

  it("opens the overlay over its document, zooms within bounds and closes on Escape", async () => {
    renderMermaid.mockResolvedValue(SVG);
    const host = mount();
    await act(async () => {});
    host.scrollTop = 0;
    fireEvent.click(host.querySelector(".mermaid-container")!);
    const overlay = host.querySelector(".mermaid-expanded-overlay")!;
    expect(overlay).not.toBeNull();
    expect(host.classList.contains("no-scroll")).toBe(true);
    // The overlay's copy is laid out at the size of its padded viewBox; the inline one is not.
    expect(overlay.querySelector<SVGSVGElement>(".mermaid-expanded-content svg")!.style.width).toBe("120px");
    expect(host.querySelector<SVGSVGElement>(".mermaid-container svg")!.style.width).toBe("");
    const reset = overlay.querySelector<HTMLButtonElement>(".mermaid-zoom-reset")!;
    expect(reset.textContent).toBe("100%");
    for (let i = 0; i < 30; i += 1) fireEvent.keyDown(window, { key: "+" });
    expect(reset.textContent).toBe("500%");
    for (let i = 0; i < 30; i += 1) fireEvent.keyDown(window, { key: "-" });
    expect(reset.textContent).toBe("25%");
    const buttons = overlay.querySelectorAll<HTMLButtonElement>(".mermaid-expanded-actions button");
    expect(buttons[0].disabled).toBe(true);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(host.querySelector(".mermaid-expanded-overlay")).toBeNull();
    expect(host.classList.contains("no-scroll")).toBe(false);
  }, 30_000);

  it("shows the library's message and the source when a diagram fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    renderMermaid.mockRejectedValue(new Error("Parse error on line 1"));
    const host = mount("graph ??");
    await act(async () => {});
    expect(host.querySelector(".mermaid-error-message")?.textContent).toBe("Parse error on line 1");
    expect(host.querySelector(".mermaid-error-source")?.textContent).toBe("graph ??");
    expect(console.error).toHaveBeenCalledWith("Mermaid render error:", expect.any(Error));
  });

  it("drops a superseded render", async () => {
    let finishFirst: (svg: string) => void = () => undefined;
    renderMermaid.mockImplementationOnce(() => new Promise((resolve) => (finishFirst = resolve)));
    renderMermaid.mockResolvedValueOnce('<svg viewBox="0 0 1 1"><text>second</text></svg>');
    const { rerender, container } = render(<MermaidDiagram code="first" />);
    rerender(<MermaidDiagram code="second" />);
    await act(async () => {});
    await act(async () => finishFirst('<svg viewBox="0 0 1 1"><text>first</text></svg>'));
    expect(container.querySelector(".mermaid-inline")?.textContent).toBe("second");
  });
});

describe("render clean-up", () => {
  it("removes only what one render left behind", () => {
    const first = nextRenderId();
    const second = nextRenderId();
    expect(first).not.toBe(second);
    for (const id of [first, second]) {
      createScratchContainer(id);
      const leftover = document.createElement("div");
      leftover.id = `d${id}`;
      document.body.appendChild(leftover);
    }
    cleanupRender(first);
    expect(document.getElementById(`container-${first}`)).toBeNull();
    expect(document.getElementById(`d${first}`)).toBeNull();
    expect(document.getElementById(`container-${second}`)).not.toBeNull();
    expect(document.getElementById(`d${second}`)).not.toBeNull();
    cleanupRender(second);
  });
});
