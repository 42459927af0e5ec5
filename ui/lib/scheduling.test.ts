import { afterEach, describe, expect, it, vi } from "vitest";
import { afterFrame, inTurn } from "./scheduling";

const turns = () => new Promise((resolve) => setTimeout(resolve, 20));

describe("work run in turns", () => {
  it("never runs two pieces of work back to back: what else was due goes between them", async () => {
    const ran: string[] = [];
    inTurn(() => ran.push("commit"));
    inTurn(() => ran.push("make"));
    setTimeout(() => ran.push("input"), 0);
    inTurn(() => ran.push("commit again"));
    await turns();
    expect(ran).toEqual(["commit", "input", "make", "commit again"]);
  });

  it("runs nothing once cancelled, also when it was waiting for its turn", async () => {
    const ran: string[] = [];
    inTurn(() => ran.push("first"));
    const cancel = inTurn(() => ran.push("second"));
    setTimeout(cancel, 0);
    const never = inTurn(() => ran.push("third"));
    never();
    await turns();
    expect(ran).toEqual(["first"]);
  });
});

describe("work after a frame", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  /** Frames the test renders itself. */
  function stubFrames(): () => void {
    const callbacks: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => callbacks.push(callback));
    vi.stubGlobal("cancelAnimationFrame", (id: number) => {
      callbacks[id - 1] = () => {};
    });
    return () => callbacks.splice(0).forEach((callback) => callback(performance.now()));
  }

  it("runs once, after the next frame, and after what waited through it", async () => {
    const render = stubFrames();
    const ran: string[] = [];
    afterFrame(() => ran.push("work"), 100);
    await turns();
    expect(ran).toEqual([]);
    render();
    setTimeout(() => ran.push("waited"), 0);
    await turns();
    expect(ran).toEqual(["waited", "work"]);
    await new Promise((resolve) => setTimeout(resolve, 150));
    expect(ran).toEqual(["waited", "work"]);
  });

  it.each([
    ["a page without frames, after the wait", 30, ["work"]],
    ["a page without frames and no wait given", undefined, []],
  ])("runs on %s", async (_case, waitMs, expected) => {
    stubFrames();
    const ran: string[] = [];
    afterFrame(() => ran.push("work"), waitMs);
    await new Promise((resolve) => setTimeout(resolve, 80));
    expect(ran).toEqual(expected);
  });

  it("runs nothing once cancelled, before or after the frame", async () => {
    const render = stubFrames();
    const ran: string[] = [];
    afterFrame(() => ran.push("before"))();
    const after = afterFrame(() => ran.push("after"));
    render();
    after();
    await turns();
    expect(ran).toEqual([]);
  });
});
