import { describe, expect, it } from "vitest";
import { dataUrlBytes } from "./dataUrl";

describe("data URL bytes", () => {
  it("decodes the payload whatever the media type says", () => {
    for (const src of ["data:application/pdf;base64,JVBERg==", "data:application/octet-stream;base64,JVBERg==", "data:;base64,JVBERg==", "data:text/plain;charset=latin1;base64,JVBERg=="]) {
      expect(Array.from(dataUrlBytes(src))).toEqual([0x25, 0x50, 0x44, 0x46]);
    }
  });

  it("gives no bytes for an empty file and throws on damaged Base64", () => {
    expect(dataUrlBytes("data:image/png;base64,").length).toBe(0);
    expect(() => dataUrlBytes("data:application/pdf;base64,%%%")).toThrow();
  });
});
