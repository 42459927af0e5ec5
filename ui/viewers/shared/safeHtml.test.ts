import { describe, expect, it } from "vitest";
import { sanitizeOutputHtml } from "./safeHtml";

describe("converted HTML", () => {
  it("removes everything that could run from stored HTML and keeps the rest", () => {
    const html = sanitizeOutputHtml(
      '<table class="dataframe"><tr><td style="color:red">1</td></tr></table><script>parent.alert(1)</script><img src="x.png" onerror="alert(2)"><a href="javascript:alert(3)">link</a><a href="JaVaScRiPt:alert(4)">up</a><iframe src="https://example.com"></iframe>',
    );
    expect(html).toContain('<td style="color:red">1</td>');
    expect(html).toContain('<img src="x.png">');
    expect(html).not.toMatch(/script|onerror|javascript:|iframe|alert/i);
    expect(html).toContain("<a>up</a>");
  });
});
