import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { FileTypeFilterDialog } from "./FileTypeFilterDialog";

const scan = {
  extensions: [
    { extension: "ts", count: 9 },
    { extension: "md", count: 4 },
    { extension: "", count: 2 },
    { extension: "js", count: 2 },
    { extension: "py", count: 1 },
    { extension: "rs", count: 1 },
    { extension: "go", count: 1 },
    { extension: "png", count: 1 },
  ],
};

afterEach(cleanup);
beforeEach(() => useSettingsStore.setState({ showEmptyFolders: false }));

function open(props: Partial<Parameters<typeof FileTypeFilterDialog>[0]> = {}) {
  const onConfirm = vi.fn();
  const onClose = vi.fn();
  const view = render(<FileTypeFilterDialog isOpen scanResult={scan} onConfirm={onConfirm} onClose={onClose} {...props} />);
  return { onConfirm, onClose, ...view };
}

describe("the file-type dialog", () => {
  it("groups by category in a fixed order, five rows in two columns down the left first", () => {
    const { container } = open();
    const groups = [...container.querySelectorAll("[data-category]")].map((g) => g.getAttribute("data-category"));
    expect(groups).toEqual(["markdown", "image", "code", "text"]);
    const code = container.querySelector('[data-category="code"]')!;
    const columns = [...code.querySelectorAll("[data-column]")].map((c) =>
      [...c.querySelectorAll("[data-extension]")].map((r) => r.getAttribute("data-extension")),
    );
    expect(columns).toEqual([["ts", "js", "py"], ["rs", "go"]]);
    expect(screen.getByText(".(no extension)")).toBeTruthy();
    expect(screen.getByText("9 files")).toBeTruthy();
  });

  it("preselects the simple types and confirms in insertion order", () => {
    const { onConfirm } = open();
    fireEvent.click(screen.getByText(".ts"));
    fireEvent.click(screen.getByText("Confirm"));
    expect(onConfirm).toHaveBeenCalledWith(["md", "png", "ts"]);
  });

  it("keeps a stored extension that the scan no longer finds until a button replaces the selection", () => {
    const { onConfirm } = open({ existingFilter: { enabledExtensions: ["old", "ts"], scannedAt: 1 } });
    fireEvent.click(screen.getByText("Confirm"));
    expect(onConfirm).toHaveBeenLastCalledWith(["old", "ts"]);
    fireEvent.click(screen.getByText("Select all"));
    fireEvent.click(screen.getByText("Confirm"));
    expect(onConfirm).toHaveBeenLastCalledWith(["ts", "md", "", "js", "py", "rs", "go", "png"]);
  });

  it("Markdown only on a scan without simple types disables Confirm", () => {
    open({ scanResult: { extensions: [{ extension: "ts", count: 1 }] } });
    fireEvent.click(screen.getByText(".ts"));
    fireEvent.click(screen.getByText("Markdown only"));
    expect((screen.getByText("Confirm") as HTMLButtonElement).disabled).toBe(true);
  });

  it("writes Show empty folders at once and closes only through its caller", () => {
    const { onClose } = open();
    fireEvent.click(screen.getByText("Show empty folders"));
    expect(useSettingsStore.getState().showEmptyFolders).toBe(true);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId("modal-backdrop"));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("renders nothing while closed", () => {
    const { container } = open({ isOpen: false });
    expect(container.innerHTML).toBe("");
  });
});
