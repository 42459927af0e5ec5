import { describe, expect, it } from "vitest";
import { inTurn } from "./inTurn";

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
