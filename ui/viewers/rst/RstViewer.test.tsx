import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import "../../i18n";
import { RstViewer } from "./RstViewer";

afterEach(cleanup);

describe("RstViewer", () => {
  it("renders under the RST bar, and offers the source field only in the edit layouts", () => {
    const { container, rerender, getByPlaceholderText } = render(<RstViewer content={"Title\n=====\n\nBody"} fileName="a.rst" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("RST");
    expect(container.querySelector("h1")?.textContent).toBe("Title");
    expect(container.querySelector("textarea")).toBeNull();
    rerender(<RstViewer content={"Title\n=====\n\nBody"} fileName="a.rst" previewOnly onChange={() => {}} />);
    expect(container.querySelector(".viewer-bar")).toBeNull();
    expect((getByPlaceholderText("RST source...") as HTMLTextAreaElement).value).toBe("Title\n=====\n\nBody");
  });
});
