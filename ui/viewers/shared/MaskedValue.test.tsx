import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { MaskedValue, MaskSwitch, useMaskFlag } from "./MaskedValue";

afterEach(cleanup);

describe("MaskedValue", () => {
  it.each([
    ["abc", 6],
    ["12345678", 8],
    ["x".repeat(50), 16],
  ])("hides %j behind %i bullets", (raw, bullets) => {
    const { container } = render(<MaskedValue isMasked rawValue={raw}>{`"${raw}"`}</MaskedValue>);
    expect(container.textContent).toBe("•".repeat(bullets));
    expect(container.querySelector("svg")).not.toBeNull();
  });

  it("shows the value only while the pointer is over it", () => {
    const { container } = render(
      <MaskedValue isMasked rawValue="hunter22">
        <b>hunter22</b>
      </MaskedValue>,
    );
    const group = container.querySelector(".masked-value")!;
    fireEvent.pointerEnter(group);
    expect(container.textContent).toBe("hunter22");
    fireEvent.pointerLeave(group);
    expect(container.textContent).toBe("••••••••");
    fireEvent.click(group);
    expect(container.textContent).toBe("••••••••");
  });

  it("renders the children alone when not masked", () => {
    const { container } = render(<MaskedValue isMasked={false} rawValue="x">plain</MaskedValue>);
    expect(container.innerHTML).toBe("plain");
  });
});

describe("mask switch", () => {
  function Harness() {
    const [masked, toggle] = useMaskFlag();
    return (
      <>
        <MaskSwitch masked={masked} onToggle={toggle} />
        <span data-testid="state">{String(masked)}</span>
      </>
    );
  }
  beforeEach(() => useSettingsStore.setState({ maskSecretsDefault: true }));

  it("starts from the setting, flips on click and ignores later setting changes", () => {
    useSettingsStore.setState({ maskSecretsDefault: false });
    render(<Harness />);
    expect(screen.getByTestId("state").textContent).toBe("false");
    const button = screen.getByTitle("Mask secrets");
    expect(button.textContent).toBe("Mask secrets");
    fireEvent.click(button);
    expect(screen.getByTestId("state").textContent).toBe("true");
    expect(button.getAttribute("aria-pressed")).toBe("true");
    act(() => useSettingsStore.setState({ maskSecretsDefault: false }));
    expect(screen.getByTestId("state").textContent).toBe("true");
  });
});
