import { describe, expect, it } from "vitest";
import { BUTTON_ZOOM_STEP, IMAGE_ZOOM, stepZoom, wheelZoomStep, zoomPercent } from "./zoom";
import { PDF_ZOOM } from "../pdf/PdfNavigation";

function run(start: number, steps: number[], bounds = IMAGE_ZOOM): string[] {
  const seen: string[] = [];
  let zoom = start;
  for (const step of steps) {
    zoom = stepZoom(zoom, step, bounds);
    seen.push(zoomPercent(zoom));
  }
  return seen;
}

const OUT = -BUTTON_ZOOM_STEP;
const IN = BUTTON_ZOOM_STEP;

describe("zoom steps", () => {
  it.each([
    ["image: out from 100 % stops at 10 %, not 0", 1, [OUT, OUT, OUT, OUT, OUT], IMAGE_ZOOM, ["75%", "50%", "25%", "10%", "10%"]],
    ["image: back up from the floor lands off the grid", 0.1, [IN], IMAGE_ZOOM, ["35%"]],
    ["image: in from 490 % stops at 500 %", 4.9, [IN, IN], IMAGE_ZOOM, ["500%", "500%"]],
    ["image: wheel at the bounds stays", 5, [wheelZoomStep(-1)], IMAGE_ZOOM, ["500%"]],
    ["image: wheel down at 10 % stays", 0.1, [wheelZoomStep(3)], IMAGE_ZOOM, ["10%"]],
    ["pdf: out at 25 % stays", 0.25, [OUT], PDF_ZOOM, ["25%"]],
    ["pdf: mixed steps", 1, [wheelZoomStep(-5), IN], PDF_ZOOM, ["110%", "135%"]],
    ["pdf: wheel up from 495 % gives 500 %", 4.95, [wheelZoomStep(-1)], PDF_ZOOM, ["500%"]],
  ])("%s", (_name, start, steps, bounds, expected) => {
    expect(run(start, steps, bounds)).toEqual(expected);
  });

  it("reads the wheel: towards the user zooms out, anything else in", () => {
    expect([wheelZoomStep(120), wheelZoomStep(-120), wheelZoomStep(0)]).toEqual([-0.1, 0.1, 0.1]);
  });

  it("rounds the percentage to a whole number", () => {
    expect([zoomPercent(1.25), zoomPercent(0.1 + 0.2), zoomPercent(0.994)]).toEqual(["125%", "30%", "99%"]);
  });
});
