import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import "../../i18n";
import { AsciiDocViewer } from "./AsciiDocViewer";

afterEach(cleanup);

describe("AsciiDocViewer", () => {
  it("shows the rendered document under the bar, the raw text on request", () => {
    const { container, getByText } = render(<AsciiDocViewer content={"== Intro\n\nSome *text*"} fileName="doc.adoc" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("ADOC");
    expect(container.querySelector("h2")?.textContent).toBe("Intro");
    expect(container.querySelector("textarea")).toBeNull();
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector("h2")).toBeNull();
    expect(container.textContent).toContain("== Intro");
  });

  it("offers the whole source in a field that commits when left", () => {
    const onChange = vi.fn();
    const { container, getByPlaceholderText } = render(<AsciiDocViewer content="= T" fileName="d.adoc" previewOnly onChange={onChange} />);
    expect(container.querySelector(".viewer-bar")).toBeNull();
    const field = getByPlaceholderText("AsciiDoc source...");
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: "= New" } });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.blur(field);
    expect(onChange).toHaveBeenCalledWith("= New");
  });
});
